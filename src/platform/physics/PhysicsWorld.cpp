/*
 * Mirrors game objects into a Bullet world and carries the results back. Each registered rigidbody
 * or collider belongs to a record that owns one Bullet object and remembers the values last seen,
 * so a sync applies just what differs. A fixed step takes in the changes, simulates, writes moving
 * bodies back to their transforms, then compares trigger overlaps with those of the step before
 * and sends the callbacks. Queries run a lighter sync first and do not advance time. Serials
 * handed out at registration order hits and overlaps, so results do not hang on Bullet's internal
 * order.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BodyRecord.h"
#include "platform/physics/detail/ShapeFactory.h"
#include "platform/physics/detail/SteadyPairAlgorithm.h"
#include "platform/physics/detail/WorldTuning.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/Time.h"

static_assert(
    sizeof(btScalar) == sizeof(float),
    "Bullet must be built for single precision here: libbullet is, and a mismatch computes garbage");

using physics_detail::BodyRecord;
using physics_detail::MakeShape;
using physics_detail::RecordKind;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Its address is the key under which an engine keeps its physics world; the value is never read.
const char kFacilityKey = 0;

// Skips the narrow phase for pairs that can never produce a contact: trigger (sensor) pairs, whose
// overlaps the world tests itself, and pairs of two bodies that nothing moves by force.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    // Bullet asks this for each pair whose boxes overlap. A kinematic body counts as unmoved by
    // force, so kinematic against static makes no contacts either. A false here leaves the pair in
    // the broad phase, where ghost objects still list it.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Sum of the local versions up the parent chain: it changes whenever this transform or any ancestor
// changes, and never goes back, so equal sums mean nothing moved.
unsigned ChainVersion(const Transform* t) {
    // A local version of 3 under a parent at 5 gives 8, and moving the parent makes it 9. A new
    // parent could happen to give the same sum, so callers store the parent beside it.
    unsigned sum = 0;
    for (; t; t = t->parent()) sum += t->version();
    return sum;
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

float DampingFor(float drag) {
    // Bullet scales velocity by (1 - d)^dt each step; this d gives 1 / (1 + drag × dt) per fixed step.
    if (drag <= 0) return 0;
    // The fallback step avoids dividing by zero. For drag 1 and a step of 0.02, d is 1 - 1.02^-50,
    // about 0.63, and Bullet's (1 - d)^0.02 then scales velocity by 1 / 1.02 per step.
    const float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Destroy only marks, so a component can still be present while it, or the object that carries it,
// is on its way out. Both marks have to be checked before calling into it.
bool Alive(Component& c) {
    return !c.destroyRequested() && !c.gameObject->destroyRequested();
}

enum class TriggerPhase { Enter, Stay, Exit };

}  // namespace

struct PhysicsWorld::Impl {
    // Declaration order matters from here to `world`: each member is built from those above it,
    // and destruction runs backwards, so the world goes before the dispatcher, broadphase and
    // solver it points to.
    btDefaultCollisionConfiguration config{physics_detail::WorldTuning::CollisionInfo()};
    Dispatcher dispatcher{&config};
    physics_detail::SteadyPairCreateFunc steadyPairs{config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRecord>> records;  // in registration order: Bullet sees them so
    // Bit j of masks[i] is set while layers i and j collide. Both directions are kept equal,
    // because Bullet lets a pair through only if each side's mask accepts the other's group.
    uint32_t masks[32];
    // Goes up with each registration, so a collider that is switched off and on again gets a new
    // serial and moves to the end of the order. Starting at 1 keeps 0 free.
    unsigned nextSerial = 1;
    int steps = 0;

    struct Overlap {
        // Checked references rather than plain pointers, since callbacks can destroy a collider
        // while its overlap is still being handled.
        Ref<Collider> a, b;  // a has the lower serial
    };
    using PairKey = std::pair<unsigned, unsigned>;
    using Keyed = std::pair<PairKey, Overlap>;
    std::vector<Keyed> overlaps;  // sorted by key
    struct Event {
        TriggerPhase phase;
        PairKey key;
    };
    // Step buffers, kept to spare allocations.
    std::vector<Keyed> found, next, exited;
    std::vector<Event> events;

    static bool KeyLess(const Keyed& x, const Keyed& y) { return x.first < y.first; }
    Overlap* FindOverlap(std::vector<Keyed>& in, PairKey key) {
        // Binary search, so `in` must be sorted by key. The pointer it returns is good only until
        // that vector changes; it is null when the key is absent.
        auto it = std::lower_bound(in.begin(), in.end(), Keyed{key, {}}, KeyLess);
        return it != in.end() && it->first == key ? &it->second : nullptr;
    }

    // Hull shapes by hull and scale: every object of a kind shares one Bullet shape.
    using HullKey = std::tuple<unsigned, float, float, float>;
    // Weak pointers: the records own the shapes, and an entry whose last record is gone simply
    // expires. Scale is in the key because it is built into the shape, so the same hull at two
    // scales needs two shapes.
    std::map<HullKey, std::weak_ptr<btCollisionShape>> hullShapes;
    size_t hullShapesPruneAt = 64;

    Impl() {
        for (uint32_t& m : masks) m = ~0u;
        physics_detail::WorldTuning::Apply(world, dispatcher, steadyPairs);
        // Ghost objects learn of their overlaps through this callback. Without it their lists stay
        // empty and no trigger would ever fire.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0, -9.81f, 0));
        // Sleeping bodies keep their boxes; whatever game code moves is updated by hand.
        world.setForceUpdateAllAabbs(false);
    }

    // Takes the objects out while the world is still alive, as the members would otherwise be torn
    // down with objects still registered. Working from the back avoids shifting the vector.
    ~Impl() {
        while (!records.empty()) {
            RemoveFromWorld(*records.back());
            records.pop_back();
        }
    }

    // Puts the lower serial first, so colliders 7 and 3 give the key (3, 7) whichever is the
    // trigger, and one search finds the pair.
    static PairKey KeyOf(const Collider& x, const Collider& y) {
        return x.serial_ < y.serial_ ? PairKey{x.serial_, y.serial_} : PairKey{y.serial_, x.serial_};
    }

    // One bit per layer: layer 5 becomes 32. Masking with 31 keeps the shift defined for odd
    // values, with layer 33 landing on bit 1.
    int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int MaskOf(int layer) const { return static_cast<int>(masks[layer & 31]); }

    // Build stores the record in the user pointer. An object that did not come from Build, such as
    // the probe of OverlapSphere, gives null, so callers test the result.
    BodyRecord* RecordOf(const btCollisionObject* o) const {
        return static_cast<BodyRecord*>(o->getUserPointer());
    }

    // --- building Bullet objects -------------------------------------------------------------

    void BuildShape(BodyRecord& r) {
        // Clearing the list may free the shapes, so no Bullet object may still use them: Build
        // runs on a new record or after RemoveFromWorld. The snapshots taken below of each
        // collider's shape, its trigger flag and the scale are what Sync later compares against.
        r.shapes.clear();
        r.shape = nullptr;
        r.compound = false;
        const glm::vec3 scale = r.gameObject->transform->lossyScale();
        r.seenScale = scale;
        for (Collider* c : r.colliders) {
            c->builtShape_ = c->shape();
            c->builtTrigger_ = c->isTrigger;
        }
        if (r.colliders.empty()) {
            // Bullet wants a shape on each object, and a rigidbody may have no colliders yet or
            // have lost its last one.
            r.shapes.push_back(std::make_shared<btEmptyShape>());
        } else if (r.colliders.size() == 1 && r.colliders[0]->builtShape_.center == glm::vec3(0)) {
            // A lone shape at the origin is used directly, which spares Bullet the compound's
            // extra layer and lets ReshapeInPlace swap it later.
            r.shapes.push_back(ShapeFor(r.colliders[0]->builtShape_, scale));
        } else {
            // Children are added in the order of `r.colliders`, and ColliderAt relies on that to
            // turn a child index into a collider. The first argument leaves out the compound's own
            // bounding tree.
            auto compound = std::make_shared<btCompoundShape>(false, static_cast<int>(r.colliders.size()));
            for (Collider* c : r.colliders) {
                r.shapes.push_back(ShapeFor(c->builtShape_, scale));
                // The offset is scaled by hand, since scale goes into the child shapes and not
                // into the transform: a centre of (0, 1, 0) at scale (1, 2, 1) sits at (0, 2, 0).
                btTransform local(btQuaternion::getIdentity(), ToBt(c->builtShape_.center * scale));
                compound->addChildShape(local, r.shapes.back().get());
            }
            // The compound goes in last, after the children it points to, so the back of the list
            // is the shape to use in each of the three cases.
            r.shapes.push_back(std::move(compound));
            r.compound = true;
        }
        r.shape = r.shapes.back().get();
    }

    std::shared_ptr<btCollisionShape> ShapeFor(const ColliderShape& shape, glm::vec3 scale) {
        // Only hulls are shared; the other kinds are made afresh for each record. A hull collider
        // with no hull set also goes straight to MakeShape, as it has no serial to be found under.
        if (shape.kind != ColliderShapeKind::ConvexHull || !shape.hull) return MakeShape(shape, scale);
        const HullKey key{shape.hullSerial, scale.x, scale.y, scale.z};
        if (auto it = hullShapes.find(key); it != hullShapes.end())
            if (auto shared = it->second.lock()) return shared;
        std::shared_ptr<btCollisionShape> made = MakeShape(shape, scale);
        hullShapes[key] = made;
        // A scale tween leaves a trail of shapes that nothing holds any more.
        if (hullShapes.size() >= hullShapesPruneAt) {
            std::erase_if(hullShapes, [](const auto& entry) { return entry.second.expired(); });
            // The limit doubles with what survives, which keeps sweeps rare: if 100 entries are
            // still alive, the next sweep waits until there are 200.
            hullShapesPruneAt = std::max<size_t>(64, hullShapes.size() * 2);
        }
        return made;
    }

    btVector3 InertiaOf(const BodyRecord& r, float mass) const {
        // An empty shape has no inertia to compute, so a body without colliders takes its mass on
        // each axis, (2, 2, 2) for mass 2, and can still turn. Zero mass gives zero inertia, which
        // Bullet reads as immovable.
        if (r.colliders.empty() || mass <= 0) return btVector3(mass, mass, mass);
        btVector3 inertia(0, 0, 0);
        r.shape->calculateLocalInertia(mass, inertia);
        return inertia;
    }

    // Makes the Bullet object for a record that has none and adds it to the world. The shape comes
    // first because mass properties and bounds depend on it. At the end the record notes the
    // transform it was built from, so the next Sync finds nothing to do unless something changed
    // since.
    void Build(BodyRecord& r) {
        Transform& t = *r.gameObject->transform;
        BuildShape(r);
        const btTransform pose = PoseOf(t);
        r.seenLayer = r.gameObject->layer;
        if (r.kind == RecordKind::Body) {
            Rigidbody& rb = *r.rigidbody;
            r.kinematic = rb.isKinematic;
            // Bullet takes a mass of zero to mean an immovable body, so zero or negative masses
            // are raised to a small positive one. Only the kinematic case passes a real zero.
            r.mass = std::max(rb.mass, 1e-4f);
            const float mass = r.kinematic ? 0.0f : r.mass;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape, InertiaOf(r, mass));
            info.m_startWorldTransform = pose;
            auto body = std::make_unique<btRigidBody>(info);
            r.object = std::move(body);
            btRigidBody& b = *r.body();
            // Has to come before addRigidBody, because the world sorts bodies into moving and
            // static by the flags they carry at that moment.
            ApplyKinematic(r, r.kinematic);
            ApplySettings(r, true);
            b.setUserPointer(&r);
            world.addRigidBody(&b, GroupOf(r.seenLayer), MaskOf(r.seenLayer));
            // Comes after addRigidBody, which may set the world's gravity on the body itself; this
            // call has the last word.
            ApplyGravity(r);
            SetCcd(r);
        } else {
            std::unique_ptr<btCollisionObject> o;
            if (r.kind == RecordKind::Trigger) {
                // A ghost object gathers the objects whose boxes overlap its own, which
                // FindOverlaps then goes through. The no-response flag is also what the dispatcher
                // looks at to skip contacts.
                o = std::make_unique<btGhostObject>();
                o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                // Its pair list must follow it wherever it moves, asleep or not.
                o->setActivationState(DISABLE_DEACTIVATION);
            } else {
                o = std::make_unique<btCollisionObject>();
                o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
            }
            o->setCollisionShape(r.shape);
            o->setWorldTransform(pose);
            o->setUserPointer(&r);
            r.object = std::move(o);
            world.addCollisionObject(r.object.get(), GroupOf(r.seenLayer), MaskOf(r.seenLayer));
        }
        r.seenParent = t.parent();
        r.seenChainVersion = ChainVersion(&t);
        r.wroteAsleep = false;
        // Marks the record for a full comparison by queries until the next step clears it.
        r.fresh = true;
    }

    void RemoveFromWorld(BodyRecord& r) {
        // Makes a second call harmless. The order below matters: the world lets go of the object
        // first, then the object is freed, and the shapes it pointed to go last.
        if (!r.object) return;
        if (r.kind == RecordKind::Body)
            world.removeRigidBody(r.body());
        else
            world.removeCollisionObject(r.object.get());
        r.object.reset();
        r.shapes.clear();
        r.shape = nullptr;
    }

    // A new size of the same kind of shape goes in place: the object keeps its broadphase pairs, its
    // contacts and their algorithms (which read shapes afresh every step), where a rebuild drops and
    // finds again every pair of it, as a scale tween would have it do every step.
    bool ReshapeInPlace(BodyRecord& r) {
        // A false return leaves the record as it was, and the caller rebuilds. That happens for
        // compounds, for an offset centre, for a flipped trigger flag and for a shape of another
        // type.
        if (!r.object || r.compound || r.colliders.size() != 1) return false;
        Collider& c = *r.colliders[0];
        const ColliderShape described = c.shape();
        if (described.center != glm::vec3(0) || c.isTrigger != c.builtTrigger_) return false;
        const glm::vec3 scale = r.gameObject->transform->lossyScale();
        std::shared_ptr<btCollisionShape> shape = ShapeFor(described, scale);
        // Bullet picked the contact algorithms of the present pairs by shape type, so they can
        // carry on with a new size but not with, say, a sphere in place of a box.
        if (shape->getShapeType() != r.shape->getShapeType()) return false;
        c.builtShape_ = described;
        r.seenScale = scale;
        r.object->setCollisionShape(shape.get());
        r.shapes.assign(1, std::move(shape));  // the old shape goes only now that nothing points at it
        r.shape = r.shapes.back().get();
        if (r.kind == RecordKind::Body) {
            if (!r.kinematic) {
                // Inertia depends on size, so the same mass needs new values. A kinematic body
                // keeps its zero mass.
                r.body()->setMassProps(r.mass, InertiaOf(r, r.mass));
                r.body()->updateInertiaTensor();
            }
            SetCcd(r);
        }
        // The world does not refresh the boxes of resting objects by itself, so the broad phase
        // would go on using the old size.
        if (r.object->getBroadphaseHandle()) world.updateSingleAabb(r.object.get());
        return true;
    }

    // Replaces the Bullet object (new shape or new collider set), keeping a body's motion.
    void Rebuild(BodyRecord& r) {
        // Build makes a body at rest and awake, so velocities and sleep are saved here and
        // restored afterwards. Kinematic bodies, and records without an object yet, start with
        // none. Overlaps are kept by collider serial, so a rebuild ends none of them.
        btVector3 v(0, 0, 0), w(0, 0, 0);
        bool asleep = false;
        if (r.kind == RecordKind::Body && r.object) {
            v = r.body()->getLinearVelocity();
            w = r.body()->getAngularVelocity();
            asleep = r.body()->getActivationState() == ISLAND_SLEEPING;
        }
        RemoveFromWorld(r);
        Build(r);
        if (r.kind == RecordKind::Body && !r.kinematic) {
            r.body()->setLinearVelocity(v);
            r.body()->setAngularVelocity(w);
            if (asleep) r.body()->setActivationState(ISLAND_SLEEPING);
        }
    }

    void SetCcd(BodyRecord& r) {
        btVector3 lo, hi;
        r.shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        // The thinnest side decides, as that is what can slip through a wall: a box of 0.2 × 1 × 1
        // is swept once it moves over 0.1 in a step, with a sphere of radius 0.08. The floor keeps
        // the threshold above zero, which Bullet would take as sweeping switched off.
        const float smallest = std::max(0.01f, std::min({e.x(), e.y(), e.z()}));
        // Thrown objects are fast and small; sweep them once they move half their size in a step.
        r.body()->setCcdMotionThreshold(smallest * 0.5f);
        r.body()->setCcdSweptSphereRadius(smallest * 0.4f);
    }

    // The flag is needed as well as the value: without it, adding the body again or changing the
    // world's gravity would hand gravity back to a body that has opted out.
    void ApplyGravity(BodyRecord& r) {
        btRigidBody& b = *r.body();
        if (r.useGravity && !r.kinematic) {
            b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(world.getGravity());
        } else {
            b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.setGravity(btVector3(0, 0, 0));
        }
    }

    // Used both for a new body and for a switch between the two modes. `r.mass` must be set
    // beforehand, and the callers run ApplyGravity afterwards because gravity depends on the mode.
    // Velocity is dropped in both directions.
    void ApplyKinematic(BodyRecord& r, bool kinematic) {
        btRigidBody& b = *r.body();
        r.kinematic = kinematic;
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
        if (kinematic) {
            b.setMassProps(0, btVector3(0, 0, 0));
            // A zero mass marks the body static as well, and the world never integrates a body that
            // was static when added, even once it has mass again: keep it kinematic only.
            b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body never sleeps, so Bullet keeps taking in the poses that game code
            // gives it.
            b.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            b.setMassProps(r.mass, InertiaOf(r, r.mass));
            // The plain setter does not leave the never-sleep state set for kinematic bodies, so
            // the change has to be forced. The cleared timer gives the body a full wait before it
            // may fall asleep.
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        }
        b.updateInertiaTensor();
        // Where the transform is now, with no leftover motion from the old state.
        const btTransform pose = PoseOf(*r.gameObject->transform);
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        r.seenParent = r.gameObject->transform->parent();
        r.seenChainVersion = ChainVersion(r.gameObject->transform);
        // During Build the body has not been added yet and has no broad-phase entry to update.
        if (b.getBroadphaseHandle()) world.updateSingleAabb(&b);
    }

    // Copies the settings that differ from the record to the body. With `force` the comparisons
    // are skipped, since a new Bullet body holds none of the values the record may remember.
    void ApplySettings(BodyRecord& r, bool force) {
        Rigidbody& rb = *r.rigidbody;
        btRigidBody& b = *r.body();
        if (force || rb.drag != r.drag || rb.angularDrag != r.angularDrag) {
            r.drag = rb.drag;
            r.angularDrag = rb.angularDrag;
            b.setDamping(DampingFor(r.drag), DampingFor(r.angularDrag));
        }
        if (force || rb.constraints != r.constraints) {
            r.constraints = rb.constraints;
            const unsigned c = r.constraints;
            // A factor of 0 cancels motion on that axis and 1 lets it through: freezing position
            // on y alone gives (1, 0, 1).
            b.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                        c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                        c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
            b.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                         c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                         c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
        }
        if (force || rb.useGravity != r.useGravity) {
            r.useGravity = rb.useGravity;
            // When forced, the body is not in the world yet, and Build applies gravity itself once
            // it is.
            if (!force) ApplyGravity(r);
        }
    }

    // The kinematic switch goes first because the mass step below depends on the mode. A body that
    // turns dynamic with a new mass gets the old mass for a moment and then the new one.
    void SyncBodySettings(BodyRecord& r) {
        Rigidbody& rb = *r.rigidbody;
        if (rb.isKinematic != r.kinematic) {
            ApplyKinematic(r, rb.isKinematic);
            ApplyGravity(r);
        }
        const float mass = std::max(rb.mass, 1e-4f);
        if (mass != r.mass) {
            r.mass = mass;
            // For a kinematic body the new mass is only remembered; ApplyKinematic uses it when
            // the body turns dynamic.
            if (!r.kinematic) {
                r.body()->setMassProps(mass, InertiaOf(r, mass));
                r.body()->updateInertiaTensor();
            }
        }
        if (rb.drag != r.drag || rb.angularDrag != r.angularDrag || rb.constraints != r.constraints ||
            rb.useGravity != r.useGravity)
            ApplySettings(r, false);
    }

    // Bullet fixes an object's group and mask when it is added, so a new layer or matrix entry
    // means taking it out and adding it again. Its contacts are found afresh, and a sleeping body
    // is put back to sleep.
    void Refilter(BodyRecord& r) {
        r.seenLayer = r.gameObject->layer;
        if (!r.object) return;
        if (r.kind == RecordKind::Body) {
            btRigidBody* b = r.body();
            const int state = b->getActivationState();
            world.removeRigidBody(b);
            world.addRigidBody(b, GroupOf(r.seenLayer), MaskOf(r.seenLayer));
            if (state == ISLAND_SLEEPING) b->setActivationState(ISLAND_SLEEPING);
        } else {
            world.removeCollisionObject(r.object.get());
            world.addCollisionObject(r.object.get(), GroupOf(r.seenLayer), MaskOf(r.seenLayer));
        }
    }

    // --- taking in what game code changed --------------------------------------------------------

    // Returns false when a collider's trigger flag flipped: the caller moves it to the right record.
    // A query needs only poses, layers and scale; a step takes in everything.
    bool Sync(BodyRecord& r, bool full) {
        GameObject& go = *r.gameObject;
        Transform& t = *go.transform;
        // Checked before anything is applied, so a record that returns false is untouched and its
        // other changes wait for SyncAll's second pass.
        if (full)
            for (Collider* c : r.colliders)
                if (c->isTrigger != c->builtTrigger_) return false;
        if (go.layer != r.seenLayer) Refilter(r);
        if (full && r.kind == RecordKind::Body) SyncBodySettings(r);

        const unsigned chain = ChainVersion(&t);
        // The parent is compared too, as a move to another parent need not change the version sum.
        const bool moved = chain != r.seenChainVersion || t.parent() != r.seenParent;
        bool reshape = false;
        if (full)
            for (Collider* c : r.colliders)
                if (!(c->shape() == c->builtShape_)) reshape = true;
        // Scale is worked out only after a move, since a changed scale also changes the version
        // chain.
        if (moved && t.lossyScale() != r.seenScale) reshape = true;
        if (reshape) {
            const bool inPlace = ReshapeInPlace(r);
            // A rebuild reads the current pose and notes it in the record, so nothing is left to
            // do and Sync returns below. A shape swapped in place still has the old pose and goes
            // on to the code after it.
            if (!inPlace) Rebuild(r);
            // A sleeping body would otherwise stay as it lay for its old size, hanging in the air
            // or sunk into the floor.
            if (r.kind == RecordKind::Body && !r.kinematic) r.body()->activate(true);
            if (!inPlace) return true;
        }
        if (!moved) return true;
        r.seenChainVersion = chain;
        r.seenParent = t.parent();
        const btTransform pose = PoseOf(t);
        btCollisionObject& o = *r.object;
        o.setWorldTransform(pose);
        if (r.kind == RecordKind::Body) {
            btRigidBody& b = *r.body();
            // A kinematic body keeps its earlier interpolation pose on purpose: Bullet derives its
            // velocity from the distance between that and the new pose, and so pushes what it
            // meets.
            if (!r.kinematic) {
                // A teleport: no sweep from the old place, motion kept.
                b.setInterpolationWorldTransform(pose);
                b.activate(true);
                // Makes WriteBack write again, even if the body is asleep once more after the
                // step.
                r.wroteAsleep = false;
            }
        }
        world.updateSingleAabb(&o);
        return true;
    }

    // --- after a step ---------------------------------------------------------------------------

    void WriteBack(BodyRecord& r) {
        btRigidBody& b = *r.body();
        const bool asleep = b.getActivationState() == ISLAND_SLEEPING;
        // A body is written one last time on the step it falls asleep and then left alone, which
        // spares its transform and children needless changes.
        if (asleep && r.wroteAsleep) return;
        r.wroteAsleep = asleep;
        Transform& t = *r.gameObject->transform;
        const btTransform& pose = b.getWorldTransform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        t.SetRotation(ToGlm(pose.getRotation()));
        // Writing the transform raised its version. Noting the new sum here keeps the next Sync
        // from taking the simulation's own result for a teleport by game code, which would also
        // wake the body.
        r.seenChainVersion = ChainVersion(&t);
        r.seenParent = t.parent();
    }

    Collider* ColliderAt(const BodyRecord& r, int childIndex) const {
        if (r.colliders.empty()) return nullptr;
        // Only a compound has a meaningful child index. An index of -1, or one out of range, falls
        // back to the first collider, which for a single-collider record is the right one.
        if (r.compound && childIndex >= 0 && childIndex < static_cast<int>(r.colliders.size()))
            return r.colliders[static_cast<size_t>(childIndex)];
        return r.colliders[0];
    }

    // The convex pieces of a record in world space; index is the compound child (0 for a lone shape).
    struct Part {
        // Borrowed from the record's shapes, so parts are valid only until that record is rebuilt
        // or reshaped.
        const btConvexShape* shape;
        btTransform pose;
        int index;
    };
    static void PartsOf(const BodyRecord& r, std::vector<Part>& out) {
        out.clear();
        const btTransform& pose = r.object->getWorldTransform();
        if (r.compound) {
            const auto* c = static_cast<const btCompoundShape*>(r.shape);
            for (int i = 0; i < c->getNumChildShapes(); ++i) {
                const btCollisionShape* child = c->getChildShape(i);
                // Shapes that are not convex are left out because the GJK test cannot take them.
                // The empty shape of a body without colliders yields no parts for the same reason.
                if (child->isConvex())
                    out.push_back(
                        {static_cast<const btConvexShape*>(child), pose * c->getChildTransform(i), i});
            }
        } else if (r.shape && r.shape->isConvex()) {
            out.push_back({static_cast<const btConvexShape*>(r.shape), pose, 0});
        }
    }

    // Which colliders of `other` truly overlap the trigger (the broad phase only says maybe). A
    // boolean GJK test: no contact points and no penetration depth, which a trigger never needs.
    void OverlappingParts(const BodyRecord& trigger, const BodyRecord& other, std::vector<int>& children) {
        children.clear();
        PartsOf(trigger, triggerParts);
        // The shortcut needs a target with one shape: for a compound, its whole box says nothing
        // about which children are inside.
        if (!other.compound && triggerParts.size() == 1 && HoldsBounds(triggerParts[0], *other.object)) {
            children.push_back(0);
            return;
        }
        PartsOf(other, otherParts);
        for (const Part& o : otherParts)
            for (const Part& t : triggerParts) {
                // Two spheres of radius 0.5 with centres 0.8 apart have point cores at distance
                // 0.8, within the margins' sum of 1.0, so they overlap; at 1.2 apart they do not.
                btGjkEpaSolver2::sResults result;
                const btVector3 guess = o.pose.getOrigin() - t.pose.getOrigin();
                // Distance measures the shapes without their margins (a sphere is all margin) and
                // answers false when even those cores intersect.
                if (!btGjkEpaSolver2::Distance(t.shape, t.pose, o.shape, o.pose, guess, result) ||
                    result.distance <= t.shape->getMargin() + o.shape->getMargin()) {
                    children.push_back(o.index);
                    // One touching part of the trigger is enough, and stopping here lists each
                    // child at most once.
                    break;
                }
            }
    }
    // Scratch lists for OverlappingParts, kept between calls to spare allocations; each call
    // overwrites both.
    std::vector<Part> triggerParts, otherParts;

    // Whether a box trigger contains an object's whole broad-phase box, which is never smaller than
    // the object: most of what lies in a box passes this way without a GJK test.
    static bool HoldsBounds(const Part& trigger, const btCollisionObject& o) {
        if (trigger.shape->getShapeType() != BOX_SHAPE_PROXYTYPE || !o.getBroadphaseHandle()) return false;
        const btVector3 half = static_cast<const btBoxShape*>(trigger.shape)->getHalfExtentsWithMargin();
        const btBroadphaseProxy& p = *o.getBroadphaseHandle();
        const btVector3 center = trigger.pose.invXform((p.m_aabbMin + p.m_aabbMax) * 0.5f);
        const btVector3 extent = (p.m_aabbMax - p.m_aabbMin) * 0.5f;
        // The absolute rotation turns the object's box into a larger box along the trigger's axes.
        // That errs on the careful side: a false answer just means GJK decides. With half extent
        // 2, a centre at 1 and extent 0.5 reach 1.5 and pass, while a centre at 1.8 reaches 2.3
        // and fails.
        const btMatrix3x3 toLocal = trigger.pose.getBasis().transpose().absolute();
        const btVector3 localExtent = toLocal * extent;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(center[i]) + localExtent[i] > half[i]) return false;
        return true;
    }

    // Goes through each trigger's broad-phase list and appends the colliders that truly overlap
    // it, in record order. The order of `now` later becomes the order of enter and stay callbacks.
    void FindOverlaps(std::vector<Keyed>& now) {
        std::vector<int> children;
        for (const auto& rec : records) {
            if (rec->kind != RecordKind::Trigger || !rec->object) continue;
            auto* ghost = static_cast<btGhostObject*>(rec->object.get());
            Collider& trigger = *rec->colliders[0];
            const bool triggerHasBody = trigger.attachedRigidbody() != nullptr;
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                btCollisionObject* o = ghost->getOverlappingObject(i);
                BodyRecord* other = RecordOf(o);
                if (!other || other == rec.get() || other->colliders.empty()) continue;
                // At least one side must belong to a rigidbody. Two pieces of fixed scenery, or a
                // trigger lying in a static wall, send no events.
                if (!triggerHasBody && other->kind != RecordKind::Body &&
                    !other->colliders[0]->attachedRigidbody())
                    continue;
                OverlappingParts(*rec, *other, children);
                for (int child : children) {
                    Collider* c = ColliderAt(*other, child);
                    if (!c) continue;
                    const PairKey key = KeyOf(trigger, *c);
                    // Two triggers list each other, so their pair turns up twice and the second is
                    // dropped. Any other pair can come only from its one trigger, which spares the
                    // search.
                    if (other->kind == RecordKind::Trigger &&
                        std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.first == key; }))
                        continue;
                    Overlap ov = trigger.serial_ < c->serial_ ? Overlap{&trigger, c} : Overlap{c, &trigger};
                    now.emplace_back(key, ov);
                }
            }
        }
    }

    // Fills `events` (enter and stay in the order found, then exits in key order) and makes the
    // found overlaps current; exits keep their colliders in `exited`.
    void DiffOverlaps() {
        // Compares this step's overlaps with the last step's by key. If 1-2 and 1-3 were known and
        // 1-3 and 1-4 are found, the events are stay for 1-3, enter for 1-4 and exit for 1-2.
        found.clear();
        FindOverlaps(found);
        next.assign(found.begin(), found.end());
        std::sort(next.begin(), next.end(), KeyLess);
        next.erase(std::unique(next.begin(), next.end(),
                               [](const Keyed& x, const Keyed& y) { return x.first == y.first; }),
                   next.end());
        events.clear();
        // FindOverlaps yields each pair once.
        for (const Keyed& k : found)
            events.push_back(
                {FindOverlap(overlaps, k.first) ? TriggerPhase::Stay : TriggerPhase::Enter, k.first});
        exited.clear();
        for (Keyed& k : overlaps)
            if (!FindOverlap(next, k.first)) {
                events.push_back({TriggerPhase::Exit, k.first});
                // `overlaps` is walked in key order, so `exited` comes out sorted too, as the
                // search in Deliver requires.
                exited.push_back(std::move(k));
            }
        // Has to be last, because the comparisons above need the previous step's set in
        // `overlaps`.
        overlaps.swap(next);
    }

    // Calls one side's components about the other collider. Objects that are inactive or being
    // destroyed hear nothing. An exit is still sent when the other collider is being destroyed,
    // whereas enter and stay are not.
    static void Send(TriggerPhase phase, Collider& receiverSide, Collider& other) {
        GameObject& go = *receiverSide.gameObject;
        if (go.destroyRequested() || !go.activeInHierarchy()) return;
        // By index: a callback may add components. None is removed before the end-of-frame pass,
        // which never runs inside a callback (Destroy only marks).
        const auto& components = go.components();
        for (size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (!Alive(*c) || c == go.transform) continue;
            // Tested again for each component, since the one before may have destroyed the other
            // object.
            if (phase != TriggerPhase::Exit &&
                (other.destroyRequested() || other.gameObject->destroyRequested()))
                return;
            switch (phase) {
                case TriggerPhase::Enter:
                    c->OnTriggerEnter(other);
                    break;
                case TriggerPhase::Stay:
                    c->OnTriggerStay(other);
                    break;
                case TriggerPhase::Exit:
                    c->OnTriggerExit(other);
                    break;
            }
        }
    }

    // Runs game code, which may disable or destroy colliders and so change `overlaps` midway. Each
    // event is therefore looked up again by key when its turn comes, and the collider with the
    // lower serial is told first.
    void Deliver() {
        for (size_t i = 0; i < events.size(); ++i) {
            const Event e = events[i];
            // Enter and stay only while the overlap still holds: a callback earlier in the list may
            // have ended it (and sent its exit already).
            Overlap* ov =
                e.phase == TriggerPhase::Exit ? FindOverlap(exited, e.key) : FindOverlap(overlaps, e.key);
            if (!ov) continue;
            const Ref<Collider> ra = ov->a, rb = ov->b;  // the vectors may change under a callback
            if (!ra || !rb) continue;
            Send(e.phase, *ra, *rb);
            // The first callback may have destroyed either collider, so both references are tested
            // again.
            if (ra && rb) Send(e.phase, *rb, *ra);
        }
    }

    // Ends every overlap of a collider that leaves the world, telling both sides at once while the
    // leaving collider still exists.
    void EndOverlapsOf(Collider& c) {
        // The pairs leave `overlaps` before any callback runs. A callback that takes out the other
        // collider then finds nothing left to end, so the same exit is not sent twice, and a
        // pending enter or stay in Deliver finds no pair. Erasing keeps the rest sorted.
        std::vector<Overlap> ended;
        std::erase_if(overlaps, [&](Keyed& k) {
            if (k.first.first != c.serial_ && k.first.second != c.serial_) return false;
            ended.push_back(std::move(k.second));
            return true;
        });
        for (Overlap& ov : ended) {
            Collider* a = ov.a.get();
            Collider* b = ov.b.get();
            if (!a || !b) continue;
            Send(TriggerPhase::Exit, *a, *b);
            if (ov.a.get() && ov.b.get()) Send(TriggerPhase::Exit, *b, *a);
        }
    }

    // Adds an empty record; the caller fills in its colliders or rigidbody and then calls Build.
    // Records are held by pointer, so references to them survive growth of the vector.
    BodyRecord& Add(RecordKind kind, GameObject& go) {
        auto r = std::make_unique<BodyRecord>();
        r->kind = kind;
        r->gameObject = &go;
        records.push_back(std::move(r));
        return *records.back();
    }

    // Frees the record as well, so `r` and any `body_` that points to it are dangling afterwards.
    // The callers reset or redirect those.
    void Erase(BodyRecord& r) {
        RemoveFromWorld(r);
        std::erase_if(records, [&](const std::unique_ptr<BodyRecord>& p) { return p.get() == &r; });
    }

    // Shapes are compared only for records made since the last step: builders set sizes right
    // after AddComponent, and a query in the same frame must see them. Later edits wait for the step.
    // Queries come in bursts (the bot casts dozens of rays a frame): while no transform anywhere has
    // changed since the last one, only layers and new records are looked at.
    void SyncForQuery() {
        // The counter covers transforms everywhere, so a burst of rays with no movement in between
        // costs one cheap pass over the records. A flipped trigger flag is not acted on here; the
        // collider changes records at the next step.
        const unsigned changes = Transform::changeCount();
        const bool moved = changes != queryChanges;
        queryChanges = changes;
        for (auto& r : records)
            if (moved || r->fresh || r->gameObject->layer != r->seenLayer) Sync(*r, r->fresh);
    }
    unsigned queryChanges = 0;

    void SyncAll(PhysicsWorld& owner) {
        // Flipped colliders are gathered first and moved after the loop, because moving one adds
        // and removes records.
        std::vector<Collider*> flipped;
        for (size_t i = 0; i < records.size(); ++i) {
            BodyRecord& r = *records[i];
            if (!Sync(r, true))
                for (Collider* c : r.colliders)
                    if (c->isTrigger != c->builtTrigger_) flipped.push_back(c);
        }
        for (Collider* c : flipped) {
            // Unregistering ends the collider's overlaps with exits. It then returns under a new
            // serial, so whatever it still touches counts as a new enter.
            owner.Unregister(*c);
            // The exits just sent may have switched this collider off.
            if (c->isActiveAndEnabled() && !c->destroyRequested()) owner.Register(*c);
        }
        // Records that stopped at a flipped flag have not taken in their other changes yet, so
        // another full pass brings them up to date before the simulation.
        if (!flipped.empty())
            for (auto& r : records) Sync(*r, true);
    }
};

// --- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    // The handler holds `this`, so the world must stay at one address and remove the handler
    // before it goes.
    handlerId_ = engine_.AddFixedStepHandler([this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveFixedStepHandler(handlerId_);
    // Components may outlive the world. With their back pointers cleared, a later Unregister or
    // SyncBody returns at once instead of following a freed record.
    for (auto& r : impl_->records) {
        for (Collider* c : r->colliders) c->body_ = nullptr;
        if (r->rigidbody) r->rigidbody->body_ = nullptr;
    }
}

// Makes the world on first use and hands it to the engine, which owns it from then on. The
// reference is taken before the move, since the pointer is empty afterwards.
PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* w = Existing(engine)) return *w;
    auto world = std::make_unique<PhysicsWorld>(engine);
    PhysicsWorld& ref = *world;
    engine.SetFacility(&kFacilityKey, std::move(world));
    return ref;
}

// Null when the engine has no physics world yet. The cast relies on this key being used for
// nothing but a PhysicsWorld.
PhysicsWorld* PhysicsWorld::Existing(Engine& engine) {
    return static_cast<PhysicsWorld*>(engine.facility(&kFacilityKey));
}

// The order carries the meaning: game changes go in first, then comes the simulation, then the
// poses go out, and callbacks run last, when transforms and overlaps both show the finished step.
void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    m.SyncAll(*this);
    for (auto& r : m.records) r->fresh = false;
    // With zero substeps Bullet takes one step of exactly `dt` and keeps no leftover time, so the
    // engine alone decides the pace.
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    // Kinematic bodies are left out because for them the transform leads and the body follows.
    for (auto& r : m.records)
        if (r->kind == RecordKind::Body && !r->kinematic) m.WriteBack(*r);
    // A trigger on a body that just moved is judged where the body is now.
    for (auto& r : m.records)
        if (r->kind == RecordKind::Trigger) m.Sync(*r, false);
    m.DiffOverlaps();
    m.Deliver();
}

void PhysicsWorld::Register(Collider& collider) {
    Impl& m = *impl_;
    // A collider that already has a record is left alone, so a repeated call does not hand out a
    // second serial.
    if (collider.body_) return;
    collider.serial_ = m.nextSerial++;
    GameObject& go = *collider.gameObject;
    // A solid collider joins the object's rigidbody if that is registered; otherwise it becomes
    // static, and the rigidbody adopts it when it registers. The components can thus arrive in
    // either order. A trigger gets its own record even on an object with a body.
    if (!collider.isTrigger) {
        Rigidbody* rb = go.GetComponent<Rigidbody>();
        if (rb && rb->body_) {
            auto& r = *static_cast<BodyRecord*>(rb->body_);
            r.colliders.push_back(&collider);
            collider.body_ = &r;
            m.Rebuild(r);
            return;
        }
    }
    BodyRecord& r = m.Add(collider.isTrigger ? RecordKind::Trigger : RecordKind::Static, go);
    r.colliders.push_back(&collider);
    collider.body_ = &r;
    m.Build(r);
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& m = *impl_;
    auto* r = static_cast<BodyRecord*>(collider.body_);
    if (!r) return;
    // Cleared first, so a callback that unregisters the same collider again does nothing.
    collider.body_ = nullptr;
    std::erase(r->colliders, &collider);
    // A body lives on with its remaining colliders, or with an empty shape after the last. Trigger
    // and static records hold a single collider and go with it.
    if (r->kind == RecordKind::Body)
        m.Rebuild(*r);
    else
        m.Erase(*r);
    // Last because it runs game code, which may add or remove records; `r` must not be used after
    // it.
    m.EndOverlapsOf(collider);
}

void PhysicsWorld::Register(Rigidbody& body) {
    Impl& m = *impl_;
    if (body.body_) return;
    GameObject& go = *body.gameObject;
    BodyRecord& r = m.Add(RecordKind::Body, go);
    r.rigidbody = &body;
    body.body_ = &r;
    // The object's solid colliders leave their static records and become the body's shape.
    for (Collider* c : go.GetComponents<Collider>()) {
        auto* old = static_cast<BodyRecord*>(c->body_);
        // Triggers stay in their own records, and colliders that are switched off have none. The
        // adopted colliders keep their serials, so their current overlaps go on without an exit
        // and a new enter.
        if (!old || old->kind != RecordKind::Static) continue;
        m.Erase(*old);
        r.colliders.push_back(c);
        c->body_ = &r;
    }
    r.useGravity = body.useGravity;
    m.Build(r);
    btRigidBody& b = *r.body();
    // Velocities set or kept while the body was out of the world take effect now. A kinematic body
    // has no use for them.
    if (!r.kinematic) {
        b.setLinearVelocity(ToBt(body.parkedVelocity_));
        b.setAngularVelocity(ToBt(body.parkedAngularVelocity_));
    }
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& m = *impl_;
    auto* r = static_cast<BodyRecord*>(body.body_);
    if (!r) return;
    // Saves the motion on the component, so that switching the rigidbody off and on again resumes
    // it.
    if (r->object) {
        body.parkedVelocity_ = ToGlm(r->body()->getLinearVelocity());
        body.parkedAngularVelocity_ = ToGlm(r->body()->getAngularVelocity());
    }
    body.body_ = nullptr;
    // A copy, because the list is destroyed with the record on the next line.
    std::vector<Collider*> colliders = r->colliders;
    m.Erase(*r);
    if (body.gameObject->destroyRequested()) {
        // The colliders go with the object: no static stand-ins, only their exits.
        for (Collider* c : colliders) {
            c->body_ = nullptr;
            m.EndOverlapsOf(*c);
        }
        return;
    }
    // Without the rigidbody each solid collider stands as fixed scenery in a static record of its
    // own. The overlaps are not ended, as the colliders themselves stay.
    for (Collider* c : colliders) {
        BodyRecord& s = m.Add(RecordKind::Static, *c->gameObject);
        s.colliders.push_back(c);
        c->body_ = &s;
        m.Build(s);
    }
}

// Applies changed settings at once, for callers that cannot wait for the next step. A body outside
// the world is ignored; its settings are read when it registers.
void PhysicsWorld::SyncBody(Rigidbody& body) {
    if (auto* r = static_cast<BodyRecord*>(body.body_)) impl_->SyncBodySettings(*r);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    Impl& m = *impl_;
    m.SyncForQuery();
    struct Hits : btCollisionWorld::RayResultCallback {
        int layerMask = ~0;
        struct Raw {
            const btCollisionObject* object;
            int child;
            float fraction;
            btVector3 normal;
        };
        std::vector<Raw> raws;
        // Only the layer's group bit is tested, so the collision matrix has no say in queries and
        // triggers are hit as well.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (proxy->m_collisionFilterGroup & layerMask) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound Bullet puts the child index in this field. A lone shape brings no
            // such info, and -1 makes ColliderAt take the first collider.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const btVector3 n =
                normalInWorldSpace ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            raws.push_back({r.m_collisionObject, child, static_cast<float>(r.m_hitFraction), n});
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep going: every hit is wanted
        }
    };
    // The direction may have any length except zero, which has no unit vector. Distances below are
    // in world units because of this.
    const glm::vec3 dir = glm::normalize(ray.direction);
    // Bullet casts segments and reports a fraction of their length, so an endless ray is cut where
    // the world's bounds end: a needlessly long segment costs precision in every distance.
    btVector3 lo, hi;
    m.broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 o = ToBt(ray.origin);
    // Takes the farther bound on each axis, so the vector spans to the farthest corner of the
    // world's box. For bounds -10 to 30 and an origin at 5, x is 25 rather than -15.
    const btVector3 far((std::fabs(lo.x() - o.x()) > std::fabs(hi.x() - o.x()) ? lo.x() : hi.x()) - o.x(),
                        (std::fabs(lo.y() - o.y()) > std::fabs(hi.y() - o.y()) ? lo.y() : hi.y()) - o.y(),
                        (std::fabs(lo.z() - o.z()) > std::fabs(hi.z() - o.z()) ? lo.z() : hi.z()) - o.z());
    const float reach = m.records.empty() ? 0.0f : far.length() + 1.0f;
    const float length = std::min({maxDistance, reach, 1.0e6f});
    // Written as a negation so that a NaN distance is turned away too, along with zero, negative
    // distances and a world without records.
    if (!(length > 0)) return {};
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    Hits hits;
    hits.layerMask = layerMask;
    // The default sub-simplex cast stops a few millimetres off a slanted face; GJK lands on it.
    hits.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    m.world.rayTest(from, to, hits);
    std::vector<RaycastHit> out;
    for (const auto& raw : hits.raws) {
        const BodyRecord* r = m.RecordOf(raw.object);
        Collider* c = r ? m.ColliderAt(*r, raw.child) : nullptr;
        if (!c) continue;
        // A fraction of 0.25 on a segment cut to 40 units is a distance of 10.
        const float distance = raw.fraction * length;
        auto same =
            std::find_if(out.begin(), out.end(), [&](const RaycastHit& h) { return h.collider == c; });
        // One collider may be reported more than once; only its nearest hit is kept, as the entry
        // point.
        if (same != out.end()) {
            if (same->distance <= distance) continue;
            out.erase(same);
        }
        RaycastHit h;
        h.collider = c;
        h.distance = distance;
        h.point = ray.origin + dir * distance;
        // A normal of almost no length is passed on as it is, since normalizing it would divide by
        // zero.
        h.normal = ToGlm(raw.normal.fuzzyZero() ? raw.normal : raw.normal.normalized());
        out.push_back(h);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        // Ties are settled by serial, so equal distances come out the same way whatever order
        // Bullet reported them in.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->serial_ < b.collider->serial_;
    });
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, int layerMask) {
    Impl& m = *impl_;
    m.SyncForQuery();
    // The floor keeps the shape valid for a zero or negative radius, which then acts almost like a
    // point test. The probe is only lent to the query and never added to the world.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    struct Found : btCollisionWorld::ContactResultCallback {
        Impl* impl = nullptr;
        const btCollisionObject* probe = nullptr;
        int layerMask = ~0;
        std::vector<Collider*> colliders;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (proxy->m_collisionFilterGroup & layerMask) != 0;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points where the shapes are merely near each other; a positive
            // distance is a gap and not an overlap.
            if (cp.getDistance() > 0) return 0;
            // The probe may be on either side of the pair, so the other object and its child index
            // are picked to match.
            const bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            const BodyRecord* r = impl->RecordOf(o);
            Collider* c = r ? impl->ColliderAt(*r, firstIsProbe ? index1 : index0) : nullptr;
            // Several contact points can come from one collider, which is listed once.
            if (c && std::find(colliders.begin(), colliders.end(), c) == colliders.end())
                colliders.push_back(c);
            return 0;
        }
    };
    Found found;
    found.impl = &m;
    found.probe = &probe;
    found.layerMask = layerMask;
    m.world.contactTest(&probe, found);
    std::sort(found.colliders.begin(), found.colliders.end(),
              [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
    return found.colliders;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    assert(layer1 >= 0 && layer1 < 32 && layer2 >= 0 && layer2 < 32 && "Layers run from 0 to 31");
    Impl& m = *impl_;
    // For layers 3 and 5, masks[3] loses the bit worth 32 and masks[5] the bit worth 8. Changing
    // both keeps the matrix symmetric, and for a layer against itself the two lines do the same
    // thing.
    const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        m.masks[layer1] &= ~bit2;
        m.masks[layer2] &= ~bit1;
    } else {
        m.masks[layer1] |= bit2;
        m.masks[layer2] |= bit1;
    }
    // Bullet holds the masks given when objects were added, so those on either layer are filtered
    // again at once. `seenLayer` is the layer they were added under; a layer changed since is
    // taken in by the next sync.
    for (auto& r : m.records)
        if (r->seenLayer == layer1 || r->seenLayer == layer2) m.Refilter(*r);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    // One direction is enough to read, as IgnoreLayerCollision changes both together.
    return (impl_->masks[layer1 & 31] & (1u << (layer2 & 31))) == 0;
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(glm::vec3 value) {
    impl_->world.setGravity(ToBt(value));
    // Bullet passes new gravity only to bodies that are awake, so it is given to each body here,
    // and those that opted out stay at zero. Sleeping bodies are not woken by it.
    for (auto& r : impl_->records)
        if (r->kind == RecordKind::Body) impl_->ApplyGravity(*r);
}

std::string PhysicsWorld::DumpBodies() const {
    std::ostringstream out;
    char line[256];
    for (const auto& r : impl_->records) {
        const char* kind = r->kind == RecordKind::Trigger  ? "trigger"
                           : r->kind == RecordKind::Static ? "static"
                           : r->kinematic                  ? "kinematic"
                                                           : "dynamic";
        const btVector3 p = r->object ? r->object->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
        btVector3 v(0, 0, 0);
        bool asleep = false;
        if (r->kind == RecordKind::Body && r->object) {
            v = r->body()->getLinearVelocity();
            asleep = r->body()->getActivationState() == ISLAND_SLEEPING;
        }
        // The bounded print cuts a line that would not fit the buffer, as a very long object name
        // might cause.
        std::snprintf(line, sizeof line, "%s %s layer=%d pos=(%.3f, %.3f, %.3f) vel=(%.3f, %.3f, %.3f)%s\n",
                      r->gameObject->name.c_str(), kind, r->seenLayer, p.x(), p.y(), p.z(), v.x(), v.y(),
                      v.z(), asleep ? " asleep" : "");
        out << line;
    }
    return out.str();
}

// Feeds in the records in registration order, so two worlds with the same bodies registered in
// another order hash differently. Sleep state is included because a sleeping body will go on
// differently from an awake one with the same pose and velocity.
void PhysicsWorld::Hash(StateHasher& into) const {
    into.Add(impl_->records.size());
    into.Add(impl_->steps);
    for (const auto& r : impl_->records) {
        into.Add(r->gameObject->name);
        into.Add(r->kind);
        into.Add(r->kinematic);
        into.Add(r->seenLayer);
        if (!r->object) continue;
        const btTransform& pose = r->object->getWorldTransform();
        into.Add(ToGlm(pose.getOrigin()));
        into.Add(ToGlm(pose.getRotation()));
        if (r->kind != RecordKind::Body) continue;
        into.Add(ToGlm(r->body()->getLinearVelocity()));
        into.Add(ToGlm(r->body()->getAngularVelocity()));
        into.Add(r->body()->getActivationState());
    }
}

// Counts static and trigger records as well as rigidbodies.
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->records.size());
}
int PhysicsWorld::stepCount() const {
    return impl_->steps;
}

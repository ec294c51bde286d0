// Keeps the physics world's Bullet objects in step with the scene: builds each record's shape and body,
// takes in what game code changed before a step (or a query), and after a step writes the dynamic bodies
// back to their transforms.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BodyRecord.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"
#include "platform/physics/detail/ShapeFactory.h"
#include "platform/time/Time.h"

using physics_detail::BodyRecord;
using physics_detail::MakeShape;
using physics_detail::RecordKind;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Sum of the local versions up the parent chain: it changes whenever this transform or any ancestor
// changes, and never goes back, so equal sums mean nothing moved.
unsigned ChainVersion(const Transform* t) {
    // A child at version 3 under a parent at 5 gives 8, and 9 once the parent changes. A different
    // parent could give the same sum, so callers compare parent() as well.
    unsigned sum = 0;
    for (; t; t = t->parent()) sum += t->version();
    return sum;
}

// World position and rotation only. A Bullet transform carries no scale; BuildShape works that
// into the shapes instead.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

float DampingFor(float drag) {
    // Bullet scales velocity by (1 - d)^dt each step; this d gives 1 / (1 + drag × dt) per fixed step.
    if (drag <= 0) return 0;
    // The fallback keeps the division below from meeting a zero step.
    const float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    // With drag 1 and dt 0.02 this is 1 - 1.02^-50, about 0.63; Bullet's (1 - 0.63)^0.02 then
    // gives about 0.98, which is 1 / 1.02.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// Makes the record's shapes from its colliders. No Bullet object may still point at the old
// shapes, because they are released first; Rebuild takes the object out of the world before coming
// here.
void PhysicsWorld::Impl::BuildShape(BodyRecord& r) {
    r.shapes.clear();
    r.shape = nullptr;
    r.compound = false;
    const glm::vec3 scale = r.gameObject->transform->lossyScale();
    r.seenScale = scale;
    for (Collider* c : r.colliders) {
        // This snapshot is what Sync later compares with to notice a changed shape or trigger
        // flag.
        c->builtShape_ = c->shape();
        c->builtTrigger_ = c->isTrigger;
    }
    if (r.colliders.empty()) {
        // A rigid body needs some shape, even with no colliders.
        r.shapes.push_back(std::make_shared<btEmptyShape>());
    } else if (r.colliders.size() == 1 && r.colliders[0]->builtShape_.center == glm::vec3(0)) {
        // A lone, centred collider needs no compound around it. An offset one does, as a Bullet
        // shape sits about its object's origin.
        r.shapes.push_back(ShapeFor(r.colliders[0]->builtShape_, scale));
    } else {
        auto compound = std::make_shared<btCompoundShape>(false, static_cast<int>(r.colliders.size()));
        for (Collider* c : r.colliders) {
            r.shapes.push_back(ShapeFor(c->builtShape_, scale));
            // The child shape is scaled on its own, so its offset must be scaled here: centre x 1
            // at scale 2 puts it at 2.
            btTransform local(btQuaternion::getIdentity(), ToBt(c->builtShape_.center * scale));
            // Children are added in the order of r.colliders, so child index i means collider i.
            compound->addChildShape(local, r.shapes.back().get());
        }
        // The compound holds raw pointers to its children, so they stay in r.shapes beside it. It
        // goes in last because the line after this branch takes back() as the body's shape.
        r.shapes.push_back(std::move(compound));
        r.compound = true;
    }
    r.shape = r.shapes.back().get();
}

// Shares hull shapes between records with the same hull and scale; other kinds are made anew each
// time. The cache holds weak pointers, so a shape lives only as long as some record uses it.
std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::ShapeFor(const ColliderShape& shape, glm::vec3 scale) {
    if (shape.kind != ColliderShapeKind::ConvexHull || !shape.hull) return MakeShape(shape, scale);
    const HullKey key{shape.hullSerial, scale.x, scale.y, scale.z};
    if (auto it = hullShapes.find(key); it != hullShapes.end())
        if (auto shared = it->second.lock()) return shared;
    std::shared_ptr<btCollisionShape> made = MakeShape(shape, scale);
    hullShapes[key] = made;
    // A scale tween leaves a trail of shapes that nothing holds any more.
    if (hullShapes.size() >= hullShapesPruneAt) {
        std::erase_if(hullShapes, [](const auto& entry) { return entry.second.expired(); });
        // Doubling keeps the sweeps rare: 100 survivors put the next one at 200, and 10 put it at
        // the minimum of 64.
        hullShapesPruneAt = std::max<size_t>(64, hullShapes.size() * 2);
    }
    return made;
}

btVector3 PhysicsWorld::Impl::InertiaOf(const BodyRecord& r, float mass) const {
    // An empty shape has no inertia to compute, so a body without colliders gets its mass on each
    // axis and can still turn. A mass of 0 gives zeros, which Bullet reads as immovable.
    if (r.colliders.empty() || mass <= 0) return btVector3(mass, mass, mass);
    btVector3 inertia(0, 0, 0);
    r.shape->calculateLocalInertia(mass, inertia);
    return inertia;
}

// Makes the Bullet object from the scene's present state and adds it to the world. The record must
// have no object in the world at this point. The seen values stored along the way keep the next
// Sync from taking the same state for a change.
void PhysicsWorld::Impl::Build(BodyRecord& r) {
    Transform& t = *r.gameObject->transform;
    BuildShape(r);
    const btTransform pose = PoseOf(t);
    r.seenLayer = r.gameObject->layer;
    if (r.kind == RecordKind::Body) {
        Rigidbody& rb = *r.rigidbody;
        r.kinematic = rb.isKinematic;
        // Bullet takes a mass of 0 to mean static, so a dynamic body never gets less than 0.0001.
        r.mass = std::max(rb.mass, 1e-4f);
        const float mass = r.kinematic ? 0.0f : r.mass;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, r.shape, InertiaOf(r, mass));
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        r.object = std::move(body);
        btRigidBody& b = *r.body();
        // Must come before the body is added, because Bullet sorts bodies into static and moving
        // ones at that moment.
        ApplyKinematic(r, r.kinematic);
        ApplySettings(r, true);
        b.setUserPointer(&r);
        world.addRigidBody(&b, GroupOf(r.seenLayer), MaskOf(r.seenLayer));
        // Adding a body can overwrite its gravity with the world's, so the body's own setting is
        // applied afterwards.
        ApplyGravity(r);
        SetCcd(r);
    } else {
        std::unique_ptr<btCollisionObject> o;
        if (r.kind == RecordKind::Trigger) {
            o = std::make_unique<btGhostObject>();
            // Triggers report overlaps but push nothing.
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
    // Until the next step clears this, queries compare the record in full, so a collider adjusted
    // just after it was enabled is seen with its new shape.
    r.fresh = true;
}

// Leaves the record in place, ready for Build. A record without an object is left alone, so
// calling this twice does no harm.
void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& r) {
    if (!r.object) return;
    if (r.kind == RecordKind::Body)
        world.removeRigidBody(r.body());
    else
        world.removeCollisionObject(r.object.get());
    // The object goes before the shapes it points at.
    r.object.reset();
    r.shapes.clear();
    r.shape = nullptr;
}

// Swaps the shape of a single, centred collider without removing the Bullet object, so its motion
// needs no saving. Returns false with the record untouched when that cannot be done, and Sync then
// rebuilds it.
bool PhysicsWorld::Impl::ReshapeInPlace(BodyRecord& r) {
    if (!r.object || r.compound || r.colliders.size() != 1) return false;
    Collider& c = *r.colliders[0];
    const ColliderShape described = c.shape();
    // An offset centre would need a compound, and a flipped trigger flag needs a different kind of
    // record.
    if (described.center != glm::vec3(0) || c.isTrigger != c.builtTrigger_) return false;
    const glm::vec3 scale = r.gameObject->transform->lossyScale();
    std::shared_ptr<btCollisionShape> shape = ShapeFor(described, scale);
    // Bullet picks the collision algorithm for a pair by shape type and keeps it while the pair
    // lasts, so a new type needs a new object.
    if (shape->getShapeType() != r.shape->getShapeType()) return false;
    c.builtShape_ = described;
    r.seenScale = scale;
    r.object->setCollisionShape(shape.get());
    r.shapes.assign(1, std::move(shape));  // the old shape goes only now that nothing points at it
    r.shape = r.shapes.back().get();
    if (r.kind == RecordKind::Body) {
        if (!r.kinematic) {
            // The mass is the same, but its spread depends on the shape.
            r.body()->setMassProps(r.mass, InertiaOf(r, r.mass));
            r.body()->updateInertiaTensor();
        }
        SetCcd(r);
    }
    // The world does not refresh the boxes of sleeping or static objects by itself, so a changed
    // one is updated here.
    if (r.object->getBroadphaseHandle()) world.updateSingleAabb(r.object.get());
    return true;
}

// Replaces the Bullet object and carries velocity and sleep across. They are put back after Build,
// which zeroes the velocities and wakes the body.
void PhysicsWorld::Impl::Rebuild(BodyRecord& r) {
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

void PhysicsWorld::Impl::SetCcd(BodyRecord& r) {
    btVector3 lo, hi;
    r.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 e = hi - lo;
    // A box of 0.2 by 0.1 by 0.3 gives 0.1, so sweeping starts at 0.05 of motion in a step with a
    // sphere of radius 0.04. The floor of 0.01 keeps a flat shape from turning the threshold into
    // 0, which switches sweeping off.
    const float smallest = std::max(0.01f, std::min({e.x(), e.y(), e.z()}));
    // Thrown objects are fast and small; sweep them once they move half their size in a step.
    r.body()->setCcdMotionThreshold(smallest * 0.5f);
    r.body()->setCcdSweptSphereRadius(smallest * 0.4f);
}

void PhysicsWorld::Impl::ApplyGravity(BodyRecord& r) {
    btRigidBody& b = *r.body();
    if (r.useGravity && !r.kinematic) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(world.getGravity());
    } else {
        // The flag stops Bullet from giving the body the world's gravity when it is added again or
        // when the world's gravity changes.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
}

// Switches the body between kinematic and dynamic and places it at its transform, at rest. Build
// calls it before the body is in the world, SyncBodySettings while it is there.
void PhysicsWorld::Impl::ApplyKinematic(BodyRecord& r, bool kinematic) {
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
        // A kinematic body is moved by game code, so it must not fall asleep.
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // A non-zero mass also clears Bullet's static flag. r.mass was kept while the body was
        // kinematic, so it can be restored here.
        b.setMassProps(r.mass, InertiaOf(r, r.mass));
        // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION.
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
    // The pose has just been taken in, so Sync must not treat it as a teleport.
    r.seenParent = r.gameObject->transform->parent();
    r.seenChainVersion = ChainVersion(r.gameObject->transform);
    if (b.getBroadphaseHandle()) world.updateSingleAabb(&b);
}

// Copies drag, constraints and gravity use into Bullet where they differ from the record. Build
// forces all of them, as a new Bullet body has none yet.
void PhysicsWorld::Impl::ApplySettings(BodyRecord& r, bool force) {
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
        // A factor of 0 cancels motion along that axis; freezing only Y gives (1, 0, 1).
        b.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                    c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                    c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
        b.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                     c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                     c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    }
    if (force || rb.useGravity != r.useGravity) {
        r.useGravity = rb.useGravity;
        // When forced, Build applies gravity itself once the body has been added.
        if (!force) ApplyGravity(r);
    }
}

void PhysicsWorld::Impl::SyncBodySettings(BodyRecord& r) {
    Rigidbody& rb = *r.rigidbody;
    // Handled before mass: a body turning dynamic first gets the recorded mass, and the check
    // below then corrects it if the mass changed as well.
    if (rb.isKinematic != r.kinematic) {
        ApplyKinematic(r, rb.isKinematic);
        ApplyGravity(r);
    }
    const float mass = std::max(rb.mass, 1e-4f);
    if (mass != r.mass) {
        r.mass = mass;
        // For a kinematic body the new mass is only recorded; ApplyKinematic uses it when the body
        // turns dynamic.
        if (!r.kinematic) {
            r.body()->setMassProps(mass, InertiaOf(r, mass));
            r.body()->updateInertiaTensor();
        }
    }
    if (rb.drag != r.drag || rb.angularDrag != r.angularDrag || rb.constraints != r.constraints ||
        rb.useGravity != r.useGravity)
        ApplySettings(r, false);
}

// Bullet reads group and mask only when an object is added, so the object is taken out and put
// back. The flag set by ApplyGravity keeps bodies without gravity from gaining it on the way.
void PhysicsWorld::Impl::Refilter(BodyRecord& r) {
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

// Takes in what game code changed on one object. Without full, only layer, pose and scale are
// looked at. Returns false when a collider's trigger flag has flipped; the record is then left as
// it was, since the collider belongs in another kind of record.
bool PhysicsWorld::Impl::Sync(BodyRecord& r, bool full) {
    GameObject& go = *r.gameObject;
    Transform& t = *go.transform;
    if (full)
        for (Collider* c : r.colliders)
            if (c->isTrigger != c->builtTrigger_) return false;
    if (go.layer != r.seenLayer) Refilter(r);
    if (full && r.kind == RecordKind::Body) SyncBodySettings(r);

    const unsigned chain = ChainVersion(&t);
    const bool moved = chain != r.seenChainVersion || t.parent() != r.seenParent;
    bool reshape = false;
    if (full)
        for (Collider* c : r.colliders)
            if (!(c->shape() == c->builtShape_)) reshape = true;
    if (moved && t.lossyScale() != r.seenScale) reshape = true;
    if (reshape) {
        const bool inPlace = ReshapeInPlace(r);
        if (!inPlace) Rebuild(r);
        // A body at rest may have lost its support or begun to overlap something with its new
        // shape.
        if (r.kind == RecordKind::Body && !r.kinematic) r.body()->activate(true);
        // A rebuilt record already has the current pose and stamps; one reshaped in place may
        // still need its pose below.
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
        if (!r.kinematic) {
            // A teleport: no sweep from the old place, motion kept.
            b.setInterpolationWorldTransform(pose);
            b.activate(true);
            // Makes WriteBack write the pose again, even if the body falls asleep at once.
            r.wroteAsleep = false;
        }
    }
    world.updateSingleAabb(&o);
    return true;
}

void PhysicsWorld::Impl::WriteBack(BodyRecord& r) {
    btRigidBody& b = *r.body();
    const bool asleep = b.getActivationState() == ISLAND_SLEEPING;
    // The pose is written once more on the step a body falls asleep and then left alone, which
    // spares its transform needless changes.
    if (asleep && r.wroteAsleep) return;
    r.wroteAsleep = asleep;
    Transform& t = *r.gameObject->transform;
    const btTransform& pose = b.getWorldTransform();
    t.SetPosition(ToGlm(pose.getOrigin()));
    t.SetRotation(ToGlm(pose.getRotation()));
    // Writing the transform changed its version; without a new stamp the next Sync would take the
    // body's own motion for a teleport and wake it.
    r.seenChainVersion = ChainVersion(&t);
    r.seenParent = t.parent();
}

// The global change count tells whether any transform has changed since the last query. If none
// has, only fresh records and those with a new layer are synced. A flipped trigger flag waits for
// the next step, as Sync's result is not used here.
void PhysicsWorld::Impl::SyncForQuery() {
    const unsigned changes = Transform::changeCount();
    const bool moved = changes != queryChanges;
    queryChanges = changes;
    for (auto& r : records)
        if (moved || r->fresh || r->gameObject->layer != r->seenLayer) Sync(*r, r->fresh);
}

void PhysicsWorld::Impl::SyncAll(PhysicsWorld& owner) {
    // Flipped colliders are collected first and moved afterwards, because Unregister and Register
    // add and erase records, which would upset the loop.
    std::vector<Collider*> flipped;
    for (size_t i = 0; i < records.size(); ++i) {
        BodyRecord& r = *records[i];
        if (!Sync(r, true))
            for (Collider* c : r.colliders)
                if (c->isTrigger != c->builtTrigger_) flipped.push_back(c);
    }
    for (Collider* c : flipped) {
        // Unregistering and registering again puts the collider in the right kind of record and
        // also gives it a new serial.
        owner.Unregister(*c);
        // The exits just sent may have switched this collider off.
        if (c->isActiveAndEnabled() && !c->destroyRequested()) owner.Register(*c);
    }
    // Records with a flipped collider skipped the rest of their sync, and the exit callbacks may
    // have changed others, so all of them are taken in again before the step.
    if (!flipped.empty())
        for (auto& r : records) Sync(*r, true);
}

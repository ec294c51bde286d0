#pragma once
// What the physics world holds behind its header: the Bullet world, one record per collision object, the
// trigger overlaps between steps and the shared hull shapes. PhysicsWorld.cpp registers and steps,
// PhysicsWorldSync.cpp builds the Bullet objects and takes in what game code changed,
// PhysicsWorldTriggers.cpp judges the trigger pairs and sends their events, PhysicsWorldQueries.cpp casts
// rays and spheres. Only those files include this.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BodyRecord.h"
#include "platform/physics/detail/SteadyPairAlgorithm.h"
#include "platform/physics/detail/WorldTuning.h"

class GameObject;

namespace physics_detail {

// Skips the narrow phase for pairs that can never produce a contact: trigger (sensor) pairs, whose
// overlaps the world tests itself, and pairs of two bodies that nothing moves by force.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

enum class TriggerPhase { Enter, Stay, Exit };

}  // namespace physics_detail

struct PhysicsWorld::Impl {
    using BodyRecord = physics_detail::BodyRecord;
    using RecordKind = physics_detail::RecordKind;
    using TriggerPhase = physics_detail::TriggerPhase;

    btDefaultCollisionConfiguration config{physics_detail::WorldTuning::CollisionInfo()};
    physics_detail::Dispatcher dispatcher{&config};
    physics_detail::SteadyPairCreateFunc steadyPairs{config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRecord>> records;  // in registration order: Bullet sees them so
    uint32_t masks[32];
    unsigned nextSerial = 1;
    int steps = 0;

    struct Overlap {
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
        auto it = std::lower_bound(in.begin(), in.end(), Keyed{key, {}}, KeyLess);
        return it != in.end() && it->first == key ? &it->second : nullptr;
    }

    // Hull shapes by hull and scale: every object of a kind shares one Bullet shape.
    using HullKey = std::tuple<unsigned, float, float, float>;
    std::map<HullKey, std::weak_ptr<btCollisionShape>> hullShapes;
    size_t hullShapesPruneAt = 64;

    Impl();
    ~Impl();

    static PairKey KeyOf(const Collider& x, const Collider& y) {
        return x.serial_ < y.serial_ ? PairKey{x.serial_, y.serial_} : PairKey{y.serial_, x.serial_};
    }

    int GroupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int MaskOf(int layer) const { return static_cast<int>(masks[layer & 31]); }

    BodyRecord* RecordOf(const btCollisionObject* o) const {
        return static_cast<BodyRecord*>(o->getUserPointer());
    }

    // --- building Bullet objects -------------------------------------------------------------

    void BuildShape(BodyRecord& r);
    std::shared_ptr<btCollisionShape> ShapeFor(const ColliderShape& shape, glm::vec3 scale);
    btVector3 InertiaOf(const BodyRecord& r, float mass) const;
    void Build(BodyRecord& r);
    void RemoveFromWorld(BodyRecord& r);

    // A new size of the same kind of shape goes in place: the object keeps its broadphase pairs, its
    // contacts and their algorithms (which read shapes afresh every step), where a rebuild drops and
    // finds again every pair of it, as a scale tween would have it do every step.
    bool ReshapeInPlace(BodyRecord& r);

    // Replaces the Bullet object (new shape or new collider set), keeping a body's motion.
    void Rebuild(BodyRecord& r);
    void SetCcd(BodyRecord& r);
    void ApplyGravity(BodyRecord& r);
    void ApplyKinematic(BodyRecord& r, bool kinematic);
    void ApplySettings(BodyRecord& r, bool force);
    void SyncBodySettings(BodyRecord& r);
    void Refilter(BodyRecord& r);

    // --- taking in what game code changed --------------------------------------------------------

    // Returns false when a collider's trigger flag flipped: the caller moves it to the right record.
    // A query needs only poses, layers and scale; a step takes in everything.
    bool Sync(BodyRecord& r, bool full);

    // --- after a step ---------------------------------------------------------------------------

    void WriteBack(BodyRecord& r);
    Collider* ColliderAt(const BodyRecord& r, int childIndex) const;

    // The convex pieces of a record in world space; index is the compound child (0 for a lone shape).
    struct Part {
        const btConvexShape* shape;
        btTransform pose;
        int index;
    };
    static void PartsOf(const BodyRecord& r, std::vector<Part>& out);

    // Which colliders of `other` truly overlap the trigger (the broad phase only says maybe). A
    // boolean GJK test: no contact points and no penetration depth, which a trigger never needs.
    void OverlappingParts(const BodyRecord& trigger, const BodyRecord& other, std::vector<int>& children);
    std::vector<Part> triggerParts, otherParts;

    // Whether a box trigger contains an object's whole broad-phase box, which is never smaller than
    // the object: most of what lies in a box passes this way without a GJK test.
    static bool HoldsBounds(const Part& trigger, const btCollisionObject& o);
    void FindOverlaps(std::vector<Keyed>& now);

    // Fills `events` (enter and stay in the order found, then exits in key order) and makes the
    // found overlaps current; exits keep their colliders in `exited`.
    void DiffOverlaps();
    static void Send(TriggerPhase phase, Collider& receiverSide, Collider& other);
    void Deliver();

    // Ends every overlap of a collider that leaves the world, telling both sides at once while the
    // leaving collider still exists.
    void EndOverlapsOf(Collider& c);
    BodyRecord& Add(RecordKind kind, GameObject& go);
    void Erase(BodyRecord& r);

    // Shapes are compared only for records made since the last step: builders set sizes right
    // after AddComponent, and a query in the same frame must see them. Later edits wait for the step.
    // Queries come in bursts (the bot casts dozens of rays a frame): while no transform anywhere has
    // changed since the last one, only layers and new records are looked at.
    void SyncForQuery();
    unsigned queryChanges = 0;

    void SyncAll(PhysicsWorld& owner);
};

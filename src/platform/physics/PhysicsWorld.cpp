/*
 * Runs the fixed step and keeps the list of records that tie colliders and rigidbodies to their
 * Bullet objects. Registering a component finds or adds a record and builds its Bullet object;
 * unregistering rebuilds or erases it. A component's body_ and its record's own list point at each
 * other, so both ends must change together. A step takes in the scene, simulates, writes poses
 * back, then works out and delivers trigger events. Records stay in the order they were added,
 * which the dump and the hash follow.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/BodyRecord.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"
#include "platform/physics/detail/WorldTuning.h"
#include "platform/replay/StateHasher.h"

static_assert(
    sizeof(btScalar) == sizeof(float),
    "Bullet must be built for single precision here: libbullet is, and a mismatch computes garbage");

using physics_detail::BodyRecord;
using physics_detail::RecordKind;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Only the address counts: Of stores the world under it and Existing looks it up there.
const char kFacilityKey = 0;

}  // namespace

PhysicsWorld::Impl::Impl() {
    // All 32 bits set, so each layer starts out colliding with all the others.
    for (uint32_t& m : masks) m = ~0u;
    physics_detail::WorldTuning::Apply(world, dispatcher, steadyPairs);
    // Bullet fills a ghost object's list of overlapping pairs only through this callback; without
    // it triggers would find nothing.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Sleeping bodies keep their boxes; whatever game code moves is updated by hand.
    world.setForceUpdateAllAabbs(false);
}

// Bullet keeps raw pointers to the objects, so each one leaves the world before its record is
// freed.
PhysicsWorld::Impl::~Impl() {
    while (!records.empty()) {
        RemoveFromWorld(*records.back());
        records.pop_back();
    }
}

// The record has no Bullet object until Build runs. The reference stays good while the list grows,
// because the list holds pointers and the record itself does not move.
BodyRecord& PhysicsWorld::Impl::Add(RecordKind kind, GameObject& go) {
    auto r = std::make_unique<BodyRecord>();
    r->kind = kind;
    r->gameObject = &go;
    records.push_back(std::move(r));
    return *records.back();
}

// The reference is dead afterwards, so callers clear or redirect the body_ pointers that led to
// it.
void PhysicsWorld::Impl::Erase(BodyRecord& r) {
    RemoveFromWorld(r);
    std::erase_if(records, [&](const std::unique_ptr<BodyRecord>& p) { return p.get() == &r; });
}

// --- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    // The handler captures this, which is why the destructor removes it before anything else.
    handlerId_ = engine_.AddFixedStepHandler([this](float dt) { Step(dt); });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveFixedStepHandler(handlerId_);
    // Components may outlive the world. With body_ null, a later Unregister returns at once
    // instead of following a pointer into freed records.
    for (auto& r : impl_->records) {
        for (Collider* c : r->colliders) c->body_ = nullptr;
        if (r->rigidbody) r->rigidbody->body_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* w = Existing(engine)) return *w;
    auto world = std::make_unique<PhysicsWorld>(engine);
    PhysicsWorld& ref = *world;
    // The engine takes ownership here; ref stays valid because moving the unique_ptr does not move
    // the world.
    engine.SetFacility(&kFacilityKey, std::move(world));
    return ref;
}

PhysicsWorld* PhysicsWorld::Existing(Engine& engine) {
    return static_cast<PhysicsWorld*>(engine.facility(&kFacilityKey));
}

void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    m.SyncAll(*this);
    // SyncAll has just compared every record in full, so queries after this step need not do so
    // again until a record is rebuilt.
    for (auto& r : m.records) r->fresh = false;
    // Zero substeps makes Bullet advance once by exactly dt, without saving up a remainder or
    // interpolating: the engine already hands out fixed steps.
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;
    for (auto& r : m.records)
        if (r->kind == RecordKind::Body && !r->kinematic) m.WriteBack(*r);
    // A trigger on a body that just moved is judged where the body is now.
    for (auto& r : m.records)
        if (r->kind == RecordKind::Trigger) m.Sync(*r, false);
    // Events go out last, outside the loops over records, since a callback may add or erase
    // records.
    m.DiffOverlaps();
    m.Deliver();
}

void PhysicsWorld::Register(Collider& collider) {
    Impl& m = *impl_;
    if (collider.body_) return;
    // Each registration draws a new serial, so a collider that is switched off and on again moves
    // to the end of the order queries use for ties.
    collider.serial_ = m.nextSerial++;
    GameObject& go = *collider.gameObject;
    // A solid collider joins the registered body on its own object. A trigger gets a record of its
    // own even there, and so does a solid collider with no body, as a static one.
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
    collider.body_ = nullptr;
    std::erase(r->colliders, &collider);
    // A body lives on without colliders, on an empty shape. Static and trigger records hold
    // exactly one collider, so they go with it.
    if (r->kind == RecordKind::Body)
        m.Rebuild(*r);
    else
        m.Erase(*r);
    // This can run game callbacks, so it comes after the record is settled; r may already be gone.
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
        // Triggers keep their own records, and colliders not yet registered join later through
        // their own Register.
        if (!old || old->kind != RecordKind::Static) continue;
        m.Erase(*old);
        r.colliders.push_back(c);
        c->body_ = &r;
    }
    r.useGravity = body.useGravity;
    m.Build(r);
    btRigidBody& b = *r.body();
    // Gives back the velocities saved when the body was last unregistered; Build has just zeroed
    // them.
    if (!r.kinematic) {
        b.setLinearVelocity(ToBt(body.parkedVelocity_));
        b.setAngularVelocity(ToBt(body.parkedAngularVelocity_));
    }
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& m = *impl_;
    auto* r = static_cast<BodyRecord*>(body.body_);
    if (!r) return;
    if (r->object) {
        body.parkedVelocity_ = ToGlm(r->body()->getLinearVelocity());
        body.parkedAngularVelocity_ = ToGlm(r->body()->getAngularVelocity());
    }
    body.body_ = nullptr;
    // A copy, because Erase destroys the record and its list.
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
    // Each surviving collider becomes a static record of its own. Its serial is kept, so its place
    // in query results does not change.
    for (Collider* c : colliders) {
        BodyRecord& s = m.Add(RecordKind::Static, *c->gameObject);
        s.colliders.push_back(c);
        c->body_ = &s;
        m.Build(s);
    }
}

void PhysicsWorld::SyncBody(Rigidbody& body) {
    if (auto* r = static_cast<BodyRecord*>(body.body_)) impl_->SyncBodySettings(*r);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    assert(layer1 >= 0 && layer1 < 32 && layer2 >= 0 && layer2 < 32 && "Layers run from 0 to 31");
    Impl& m = *impl_;
    // Both rows change so that the matrix stays symmetric: ignoring 3 and 5 clears bit 5 in
    // masks[3] and bit 3 in masks[5].
    const uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        m.masks[layer1] &= ~bit2;
        m.masks[layer2] &= ~bit1;
    } else {
        m.masks[layer1] |= bit2;
        m.masks[layer2] |= bit1;
    }
    // Bullet copies the mask when an object is added, so objects already in the world must be
    // added again to notice the change.
    for (auto& r : m.records)
        if (r->seenLayer == layer1 || r->seenLayer == layer2) m.Refilter(*r);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return (impl_->masks[layer1 & 31] & (1u << (layer2 & 31))) == 0;
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(glm::vec3 value) {
    impl_->world.setGravity(ToBt(value));
    // Bullet's own setGravity passes over sleeping bodies, so each body is given the new value
    // here.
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
        std::snprintf(line, sizeof line, "%s %s layer=%d pos=(%.3f, %.3f, %.3f) vel=(%.3f, %.3f, %.3f)%s\n",
                      r->gameObject->name.c_str(), kind, r->seenLayer, p.x(), p.y(), p.z(), v.x(), v.y(),
                      v.z(), asleep ? " asleep" : "");
        out << line;
    }
    return out.str();
}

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
        // Only Body records hold a btRigidBody; body() must not be used on the others.
        if (r->kind != RecordKind::Body) continue;
        into.Add(ToGlm(r->body()->getLinearVelocity()));
        into.Add(ToGlm(r->body()->getAngularVelocity()));
        into.Add(r->body()->getActivationState());
    }
}

// Counts static and trigger records as well as bodies.
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->records.size());
}
int PhysicsWorld::stepCount() const {
    return impl_->steps;
}

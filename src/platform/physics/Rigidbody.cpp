/*
 * Passes a component's motion calls to its Bullet body while it is registered with the physics
 * world, and keeps linear and angular velocity in two parked fields while it is not. The motion
 * calls go through Synced first, so changed fields such as the mass reach Bullet before the call
 * acts. A null result from Synced selects the parked path. Kinematic bodies ignore pushes,
 * velocity writes, waking and sleeping.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/BodyRecord.h"

using physics_detail::BodyRecord;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {
// The Bullet body after the world took in this component's fields, or null while unregistered.
btRigidBody* Synced(const Rigidbody& rb, void* record) {
    if (!record) return nullptr;
    // Const getters sync too, hence the cast. `record` was read before this call, so the sync has
    // to leave the record at the same address.
    if (PhysicsWorld* w = PhysicsWorld::Existing(Engine::Current())) w->SyncBody(const_cast<Rigidbody&>(rb));
    auto* r = static_cast<BodyRecord*>(record);
    return r->object ? r->body() : nullptr;
}
}  // namespace

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Rigidbody::OnDisable() {
    if (!body_) return;
    // Existing may give null, and then there is no world left to leave.
    if (PhysicsWorld* w = PhysicsWorld::Existing(Engine::Current())) w->Unregister(*this);
}

glm::vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = Synced(*this, body_)) return ToGlm(b->getLinearVelocity());
    return parkedVelocity_;
}

void Rigidbody::SetVelocity(glm::vec3 value) {
    btRigidBody* b = Synced(*this, body_);
    if (!b) {
        parkedVelocity_ = value;
        return;
    }
    if (isKinematic) return;
    b->setLinearVelocity(ToBt(value));
    // Bullet does not wake a sleeping body on a velocity write, so a sleeper would keep still
    // without this. Writing zero lets it sleep on.
    if (value != glm::vec3(0)) b->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = Synced(*this, body_)) return ToGlm(b->getAngularVelocity());
    return parkedAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 value) {
    btRigidBody* b = Synced(*this, body_);
    if (!b) {
        parkedAngularVelocity_ = value;
        return;
    }
    if (isKinematic) return;
    b->setAngularVelocity(ToBt(value));
    if (value != glm::vec3(0)) b->activate(true);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    btRigidBody* b = Synced(*this, body_);
    // The floor keeps the division below finite for a zero or negative mass. With mass 2, an
    // impulse of 6 parks a velocity change of 3.
    const float m = mass > 1e-4f ? mass : 1e-4f;
    if (!b) {
        // Force and Acceleration act over a step, and a parked body has none, so those two modes
        // are dropped here.
        if (mode == ForceMode::Impulse) parkedVelocity_ += force / m;
        if (mode == ForceMode::VelocityChange) parkedVelocity_ += force;
        return;
    }
    if (isKinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides a force by the mass, so multiplying by it first leaves the plain
            // acceleration.
            b->applyCentralForce(f * m);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls apply the linear factor themselves; a direct
            // velocity write does not, so it is applied here to keep locked axes still.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    btRigidBody* b = Synced(*this, body_);
    // Unlike AddForce, a torque on a parked body leaves no trace in the parked velocity.
    if (!b || isKinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the inverse inertia tensor gives the inertia itself, which turns an
            // angular acceleration into the torque that causes it.
            b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Synced(*this, body_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Synced(*this, body_); b && !isKinematic) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = Synced(*this, body_);
    if (!b || isKinematic) return;
    // Clearing both velocities first keeps the body from resuming its old motion when something
    // wakes it.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->forceActivationState(ISLAND_SLEEPING);
}

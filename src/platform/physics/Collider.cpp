/*
 * Ties a collider's registration with the physics world to its being enabled, and finds the body
 * it belongs to.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void Collider::OnEnable() {
    PhysicsWorld::Current().Register(*this);
}

void Collider::OnDisable() {
    if (!body_) return;
    if (PhysicsWorld* w = PhysicsWorld::Existing(Engine::Current())) w->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A Rigidbody whose body_ is null is passed over and the climb continues.
    for (const Transform* t = transform; t; t = t->parent())
        if (Rigidbody* rb = t->gameObject->GetComponent<Rigidbody>(); rb && rb->body_) return rb;
    return nullptr;
}

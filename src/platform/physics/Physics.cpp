/*
 * Forwards the static physics calls to the world of the current engine, which is looked up on each
 * call, so no world is remembered here. The single-hit raycast is the one query with logic of its
 * own, built on the list query.
 */
#include "platform/physics/Physics.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? collider->transform : nullptr;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return PhysicsWorld::Current().RaycastAll(ray, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Collects and sorts the full list to keep one hit, so the answer agrees with the first entry
    // of RaycastAll. On a miss `hit` is left as it was.
    auto hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 center, float radius, int layerMask) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

glm::vec3 Physics::gravity() {
    return PhysicsWorld::Current().gravity();
}
void Physics::SetGravity(glm::vec3 value) {
    PhysicsWorld::Current().SetGravity(value);
}
std::string Physics::DumpBodies() {
    return PhysicsWorld::Current().DumpBodies();
}

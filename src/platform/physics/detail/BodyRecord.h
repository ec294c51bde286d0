#pragma once
// What the physics world keeps for one Bullet collision object. Only physics .cpp files include this.

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class Collider;
class GameObject;
class Rigidbody;
class Transform;

namespace physics_detail {

enum class RecordKind {
    Body,     // a Rigidbody with the solid colliders of its object
    Static,   // one solid collider without a body
    Trigger,  // one trigger collider
};

struct BodyRecord {
    RecordKind kind = RecordKind::Static;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;  // for a compound shape, in child order

    // Children first, the compound (if any) last. Hull shapes are shared with other records.
    std::vector<std::shared_ptr<btCollisionShape>> shapes;
    btCollisionShape* shape = nullptr;
    bool compound = false;
    std::unique_ptr<btCollisionObject> object;

    // What the world last saw of the object, to notice what game code changed.
    Transform* seenParent = nullptr;
    unsigned seenChainVersion = 0;
    glm::vec3 seenScale{1.0f};
    int seenLayer = 0;

    // Body settings as last applied to Bullet.
    bool kinematic = false;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool useGravity = true;
    unsigned constraints = 0;
    bool wroteAsleep = false;
    bool fresh = true;  // built since the last step

    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
};

inline btVector3 ToBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace physics_detail

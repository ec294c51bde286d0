#pragma once
// Queries and settings of the current engine's physics world.

#include <glm/vec3.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

struct Physics {
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Every collider the ray enters within maxDistance whose layer is in layerMask, triggers
    // included, nearest first (equal distances in the order the colliders were enabled), each
    // collider once at the point where the ray enters it.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers);
    // The nearest of those.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers);
    // Every collider whose shape overlaps the sphere, triggers included, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius, int layerMask = kAllLayers);

    // The collision matrix: all layer pairs collide until told otherwise.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static glm::vec3 gravity();
    static void SetGravity(glm::vec3 value);

    // One line per body: object, kind, layer, position, velocity, sleeping.
    static std::string DumpBodies();
};

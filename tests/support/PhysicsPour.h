/*
 * Builds a repeatable physics scene in two stages: plain descriptions first, then world objects
 * made from them. Walls and Bodies return lists that need no World, while MakeWalls and MakeBody
 * turn them into game objects with colliders. Bodies reseeds the shared Random, so it also changes
 * what later draws elsewhere return.
 */
#pragma once
// The walled play-area pour used by the physics tests and benchmark: the game's floor (top at y = 0) with
// walls 1 thick around it, and a seeded list of mixed bodies to drop into it.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "content/PlayArea.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"

namespace pour {

struct Slab {
    glm::vec3 center, size;
};

// The inner faces lie exactly on the area's edges: with a half width of 3, the right wall is
// centred at 3.5 and spans 3 to 4, and the floor is 8 wide to reach its outer face. The floor must
// stay first, because MakeWalls names the first slab "floor".
inline std::vector<Slab> Walls() {
    const float h = 12;
    const float x = content::kAreaHalfWidth, z = content::kAreaHalfDepth;
    const float width = 2 * x + 2, depth = 2 * z + 2;  // the floor runs under the walls
    return {
        {{0, -0.5f, 0}, {width, 1, depth}},        // floor
        {{-(x + 0.5f), h / 2, 0}, {1, h, depth}},  // left
        {{x + 0.5f, h / 2, 0}, {1, h, depth}},     // right
        {{0, h / 2, -(z + 0.5f)}, {width, h, 1}},  // near
        {{0, h / 2, z + 0.5f}, {width, h, 1}},     // far
    };
}

struct BodySpec {
    ColliderShapeKind kind;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 size;  // box: extents; round shapes: (radius, height, -)
};

// Six points form an octahedron. The seventh has coordinates summing to 1.8 s, beyond the face at
// s, so it sticks out as a real corner and makes the hull lopsided.
inline std::vector<glm::vec3> HullPoints(float s) {
    return {
        {s, 0, 0}, {-s, 0, 0}, {0, s, 0}, {0, -s, 0}, {0, 0, s}, {0, 0, -s}, {0.6f * s, 0.6f * s, 0.6f * s}};
}

// Seeded: the same seed gives the same list.
inline std::vector<BodySpec> Bodies(uint64_t seed, int count = 170) {
    Random::InitState(seed);
    std::vector<BodySpec> out;
    for (int i = 0; i < count; ++i) {
        BodySpec b;
        // Kinds take turns, 34 of each in the default 170. The cast relies on the enum's values 0
        // to 4 being the shapes MakeBody handles.
        b.kind = static_cast<ColliderShapeKind>(i % 5);
        // A unit in from the walls.
        const float x = content::kAreaHalfWidth - 1, z = content::kAreaHalfDepth - 1;
        // Start heights cycle through 5, 5.5 and so on up to 7.5. Adding or moving a random draw
        // in this loop changes the bodies that follow for the same seed.
        b.position = {Random::Range(-x, x), 5.0f + 0.5f * static_cast<float>(i % 6), Random::Range(-z, z)};
        b.rotation =
            glm::quat(glm::radians(glm::vec3(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0)));
        const float s = Random::Range(0.25f, 0.45f);
        // For s = 0.4 a box is 0.8 by 0.6 by 0.8, and a round shape has radius 0.4 and height 1.2.
        b.size =
            b.kind == ColliderShapeKind::Box ? glm::vec3(2 * s, 1.5f * s, 2 * s) : glm::vec3(s, 3 * s, 0);
        out.push_back(b);
    }
    return out;
}

inline void MakeWalls(World& world) {
    int i = 0;
    for (const Slab& w : Walls()) {
        GameObject* go = world.CreateGameObject(i++ == 0 ? "floor" : "wall");
        go->transform->SetPosition(w.center);
        go->AddComponent<BoxCollider>()->size = w.size;
    }
}

inline GameObject* MakeBody(World& world, const BodySpec& b) {
    GameObject* go = world.CreateGameObject("obj");
    go->tag = "obj";
    go->transform->SetPosition(b.position);
    go->transform->SetRotation(b.rotation);
    go->AddComponent<Rigidbody>();
    // There is no default, so a kind not listed here would give a body without a collider.
    switch (b.kind) {
        case ColliderShapeKind::Box:
            go->AddComponent<BoxCollider>()->size = b.size;
            break;
        case ColliderShapeKind::Sphere:
            go->AddComponent<SphereCollider>()->radius = b.size.x;
            break;
        case ColliderShapeKind::Capsule: {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = b.size.x;
            c->height = b.size.y;
            break;
        }
        case ColliderShapeKind::Cylinder: {
            auto* c = go->AddComponent<CylinderCollider>();
            c->radius = b.size.x;
            // Shorter than a capsule of the same spec: 1.2 becomes 0.72.
            c->height = b.size.y * 0.6f;
            break;
        }
        case ColliderShapeKind::ConvexHull:
            go->AddComponent<MeshCollider>()->SetPoints(HullPoints(b.size.x * 1.2f));
            break;
    }
    return go;
}

}  // namespace pour

#pragma once
// The walled play area, the pipe that pours, the holders of objects and boxes, and the finger.

#include <memory>

class GameObject;
class Material;
class Transform;
class World;

namespace content {

struct PlayArea {
    GameObject* root = nullptr;
    GameObject* floor = nullptr;
    GameObject* pipe = nullptr;
    Transform* spawnPoint = nullptr;
    Transform* objHolder = nullptr;
    Transform* boxHolder = nullptr;
    // Themes recolour these.
    std::shared_ptr<Material> floorMaterial;
    std::shared_ptr<Material> wallMaterial;
};

// Play area x in [-5, 5], z in [-8, 8], floor at y = 0; the boxes stand in a row beyond z = 8.
constexpr float kAreaHalfWidth = 5.0f;
constexpr float kAreaHalfDepth = 8.0f;
constexpr float kBoxRowZ = 10.4f;

PlayArea BuildPlayArea(World& world);

}  // namespace content

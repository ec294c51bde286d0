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
    // Shared by everything of the area's look, so a theme recolours all of it at once: the plate the
    // area stands on (and the shelf under the boxes), the floor, the walls' bodies and the rails on them.
    std::shared_ptr<Material> plateMaterial;
    std::shared_ptr<Material> floorMaterial;
    std::shared_ptr<Material> railBodyMaterial;
    std::shared_ptr<Material> railMaterial;
};

// Play area x in [-5, 5], z in [-8, 8], floor at y = 0; the boxes stand in a row beyond z = 8.
constexpr float kAreaHalfWidth = 5.0f;
constexpr float kAreaHalfDepth = 8.0f;
constexpr float kBoxRowZ = 10.4f;
// The walls stand on the floor's edge; the top of each is a rail.
constexpr float kWallHeight = 1.2f;
constexpr float kWallThickness = 0.5f;
constexpr float kRailHeight = 0.24f;
constexpr float kRailOverhang = 0.04f;
constexpr float kWallRounding = 0.12f;
// The floor is a slab 1 deep under y = 0; the plate sticks out around it a little lower.
constexpr float kFloorDepth = 1.0f;
constexpr float kPlateMargin = 0.55f;
constexpr float kPlateTop = -0.22f;
constexpr float kPlateThickness = 0.5f;
constexpr float kFloorRounding = 0.2f;

PlayArea BuildPlayArea(World& world);

}  // namespace content

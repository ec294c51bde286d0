#include "content/PlayArea.h"

#include "content/BoxTemplates.h"
#include "content/SceneKit.h"
#include "level/CatchObject.h"
#include "level/RestrictArea.h"
#include "level/RestrictAreaPosition.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace content {
namespace {
// The plain look, until the theme manager applies the player's theme.
const glm::vec4 kFloorColor{0.96f, 0.86f, 0.72f, 1};
const glm::vec4 kWallColor{0.98f, 0.62f, 0.45f, 1};
const glm::vec4 kRailColor{0.93f, 0.5f, 0.36f, 1};
const glm::vec4 kPlateColor{0.84f, 0.72f, 0.6f, 1};
const glm::vec4 kPipeColor{0.55f, 0.78f, 0.95f, 1};
const glm::vec4 kPipeRimColor{0.35f, 0.55f, 0.85f, 1};
// Invisible walls above the visible ones keep a thrown object from leaving the area sideways or back.
constexpr float kBarrierHeight = 12.0f;
// Low on the far side, so a throw from the far part of the area clears it toward the boxes.
constexpr float kFarBarrierHeight = 2.6f;
const glm::vec3 kSpawn(0, 9, -2);
// Where an object that got out of reach is put back: over the middle of the area, clear of the pipe.
const glm::vec3 kReturnPoint(0, 6, -3);
constexpr float kCarryHeightFar = 4.5f;
constexpr float kCarryHeightNear = 3.0f;
// The shelf under the box row, x in [-8, 8], z in kBoxRowZ ± 2.1.
constexpr float kShelfHalfWidth = 8.0f;
constexpr float kShelfHalfDepth = 2.1f;
// Along the near wall the area lies under the banner at the bottom of the screen, where no finger
// reaches; a strip there lifts what lies in it back toward the middle, once on entry and then about
// every second. Narrow enough to leave the spots where things are put aside out of it.
constexpr float kPushBackDepth = 0.6f;
constexpr float kPushBackHeight = 1.5f;
const glm::vec3 kPushBack(0, 2.5f, 3.5f);

// The walls' middles stand half a wall outside the area; the side walls run its whole outer depth.
constexpr float kWallX = kAreaHalfWidth + kWallThickness / 2;
constexpr float kWallZ = kAreaHalfDepth + kWallThickness / 2;
constexpr float kOuterDepth = 2 * kAreaHalfDepth + 2 * kWallThickness;

// A trigger that puts any free object entering it back into the area.
void ReturnZone(World& world, const char* name, Transform* parent, glm::vec3 center, glm::vec3 size) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform->SetLocalPosition(center);
    auto* trigger = go->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = size;
    go->AddComponent<RestrictAreaPosition>()->afterPos = kReturnPoint;
}

void AddMaterials(PlayArea& a) {
    a.plateMaterial = std::make_shared<Material>("plate", kPlateColor);
    a.floorMaterial = std::make_shared<Material>("floor", kFloorColor);
    a.railBodyMaterial = std::make_shared<Material>("railBody", kWallColor);
    a.railMaterial = std::make_shared<Material>("rail", kRailColor);
}

void AddFloor(World& world, PlayArea& a) {
    Transform* root = a.root->transform;
    // The floor runs on under the row of boxes.
    const glm::vec3 floorSize{2 * kAreaHalfWidth + 2 * kWallThickness, kFloorDepth,
                              2 * kAreaHalfDepth + 2 * kWallThickness};
    MeshBuilder floorMesh;
    floorMesh.AddRoundedBox(floorSize, kFloorRounding);
    a.floor = MeshObject(world, "Floor", root, floorMesh.Build("floor"), a.floorMaterial);
    a.floor->transform->SetLocalPosition({0, -kFloorDepth / 2, 0});
    a.floor->tag = "floor";
    a.floor->AddComponent<BoxCollider>()->size = floorSize;
    MeshBuilder plateMesh;
    plateMesh.AddRoundedBox({floorSize.x + 2 * kPlateMargin, kPlateThickness, floorSize.z + 2 * kPlateMargin},
                            kFloorRounding);
    MeshObject(world, "Plate", root, plateMesh.Build("plate"), a.plateMaterial)
        ->transform->SetLocalPosition({0, kPlateTop - kPlateThickness / 2, 0});
    const glm::vec3 shelfSize{2 * kShelfHalfWidth, 1, 2 * kShelfHalfDepth};
    MeshBuilder shelfMesh;
    shelfMesh.AddRoundedBox(shelfSize, 0.08f);
    GameObject* shelf = MeshObject(world, "Shelf", root, shelfMesh.Build("shelf"), a.plateMaterial);
    shelf->transform->SetLocalPosition({0, -0.5f, kBoxRowZ});
    shelf->AddComponent<BoxCollider>()->size = shelfSize;
}

void AddWalls(World& world, PlayArea& a) {
    Transform* root = a.root->transform;
    // Each wall collides as one block; its body and the rail along its top are drawn apart.
    auto wall = [&](const char* name, glm::vec3 pos, glm::vec3 size) {
        const float bodyHeight = size.y - kRailHeight;
        MeshBuilder body;
        body.AddRoundedBox({size.x, bodyHeight, size.z}, kWallRounding, {{0, -kRailHeight / 2, 0}});
        GameObject* go = MeshObject(world, name, root, body.Build(name), a.railBodyMaterial);
        go->transform->SetLocalPosition(pos);
        go->AddComponent<BoxCollider>()->size = size;
        MeshBuilder rail;
        rail.AddRoundedBox({size.x + 2 * kRailOverhang, kRailHeight, size.z + 2 * kRailOverhang},
                           kRailHeight / 2, {{0, size.y / 2 - kRailHeight / 2, 0}});
        MeshObject(world, "Rail", go->transform, rail.Build("rail"), a.railMaterial);
    };
    wall("WallLeft", {-kWallX, kWallHeight / 2, 0}, {kWallThickness, kWallHeight, kOuterDepth});
    wall("WallRight", {kWallX, kWallHeight / 2, 0}, {kWallThickness, kWallHeight, kOuterDepth});
    wall("WallNear", {0, kWallHeight / 2, -kWallZ}, {2 * kAreaHalfWidth, kWallHeight, kWallThickness});
    wall("WallFar", {0, kWallHeight / 2, kWallZ}, {2 * kAreaHalfWidth, kWallHeight, kWallThickness});
}

void AddBarriers(World& world, Transform* root) {
    Wall(world, "BarrierLeft", root, {-kWallX, kBarrierHeight / 2, 0},
         {kWallThickness, kBarrierHeight, kOuterDepth}, {}, false);
    Wall(world, "BarrierRight", root, {kWallX, kBarrierHeight / 2, 0},
         {kWallThickness, kBarrierHeight, kOuterDepth}, {}, false);
    Wall(world, "BarrierNear", root, {0, kBarrierHeight / 2, -kWallZ},
         {2 * kAreaHalfWidth, kBarrierHeight, kWallThickness}, {}, false);
    // The far barrier's top is round, so an object a blast throws onto it rolls off instead of resting
    // there out of reach.
    const float farTop = kFarBarrierHeight - kWallThickness / 2;
    Wall(world, "BarrierFar", root, {0, farTop / 2, kWallZ}, {2 * kAreaHalfWidth, farTop, kWallThickness}, {},
         false);
    GameObject* farRidge = world.CreateGameObject("BarrierFarTop", root);
    farRidge->transform->SetLocalPosition({0, farTop, kWallZ});
    auto* ridge = farRidge->AddComponent<CapsuleCollider>();
    ridge->direction = 0;
    ridge->radius = kWallThickness / 2;
    ridge->height = 2 * kAreaHalfWidth;
    // Right behind the boxes a backboard as tall as the side barriers stops throws that would fly past
    // them; flush with their backs, so nothing can drop between a box and the board.
    constexpr float kBoardThickness = 0.5f;
    Wall(world, "Backboard", root,
         {0, kBarrierHeight / 2, kBoxRowZ + kBoxInner + kBoxWall + kBoardThickness / 2},
         {2 * kShelfHalfWidth, kBarrierHeight, kBoardThickness}, {}, false);
    Wall(world, "Ceiling", root, {0, kBarrierHeight, 0}, {2 * kAreaHalfWidth, 0.5f, kOuterDepth}, {}, false);
}

void AddReturnZones(World& world, Transform* root) {
    // Whatever misses a box (between two boxes, in front of the row, where no box stands) lands on the
    // shelf, out of the finger's reach; a thin layer over the shelf puts it back into the area. Objects a
    // box has taken are no longer free, and a thrown object meets the box's detector well above it.
    ReturnZone(world, "ShelfReturn", root, {0, 0.3f, kBoxRowZ},
               {2 * kShelfHalfWidth, 0.6f, 2 * kShelfHalfDepth});
    GameObject* pushBack = world.CreateGameObject("NearWallPushBack", root);
    pushBack->transform->SetLocalPosition({0, kPushBackHeight / 2, -kAreaHalfDepth + kPushBackDepth / 2});
    auto* pushTrigger = pushBack->AddComponent<BoxCollider>();
    pushTrigger->isTrigger = true;
    pushTrigger->size = {2 * kAreaHalfWidth, kPushBackHeight, kPushBackDepth};
    pushBack->AddComponent<RestrictArea>()->forceAmount = kPushBack;
    // Anything that leaves the scene altogether falls into a thick slab far below it.
    ReturnZone(world, "FallReturn", root, {0, -20, 0}, {160, 30, 160});
    // A bomb throws hard enough for an object to pass through the ceiling, or to rise above the shelf
    // where no ceiling is; a slab right over the ceiling's top brings it back.
    ReturnZone(world, "SkyReturn", root, {0, kBarrierHeight + 0.3f + 15, 0}, {160, 30, 160});
}

void AddHolders(World& world, PlayArea& a) {
    Transform* root = a.root->transform;
    a.objHolder = world.CreateGameObject("ObjHolder", root)->transform;
    GameObject* boxHolder = world.CreateGameObject("BoxHolder", root);
    boxHolder->transform->SetLocalPosition({0, 0, kBoxRowZ});
    a.boxHolder = boxHolder->transform;
}

void AddPipe(World& world, PlayArea& a) {
    Transform* root = a.root->transform;
    // The pipe's parent stands above the spawn point; the pipe slides between local (0, 20, 0) and (0, 0, 0).
    GameObject* pipeParent = world.CreateGameObject("PipeParent", root);
    pipeParent->transform->SetLocalPosition(kSpawn + glm::vec3(0, 0.6f, 0));
    MeshBuilder pipeMesh;
    pipeMesh.AddCylinder(1.1f, 6, {{0, 3, 0}}, kPipeColor);
    pipeMesh.AddTorus(1.15f, 0.18f, {{0, 0.05f, 0}}, kPipeRimColor);
    a.pipe =
        MeshObject(world, "Pipe", pipeParent->transform, pipeMesh.Build("pipe"), ColorMaterial({1, 1, 1, 1}));
    a.pipe->SetActive(false);
    GameObject* spawn = world.CreateGameObject("SpawnPoint", root);
    spawn->transform->SetLocalPosition(kSpawn);
    a.spawnPoint = spawn->transform;
}

void AddCatcher(World& world, Transform* root) {
    // Carried a little above the pile, highest over the far part: low enough that an object held over
    // the far edge stays in front of the boxes on screen.
    auto* catcher = world.CreateGameObject("CatchObject", root)->AddComponent<CatchObject>();
    catcher->xMin = -kAreaHalfWidth;
    catcher->xMax = kAreaHalfWidth;
    catcher->zMin = -kAreaHalfDepth;
    catcher->zMax = kAreaHalfDepth;
    catcher->yMaxSize = kCarryHeightFar;
    catcher->ySize = kCarryHeightFar - kCarryHeightNear;
}
}  // namespace

PlayArea BuildPlayArea(World& world) {
    PlayArea a;
    a.root = world.CreateGameObject("PlayArea");
    AddMaterials(a);
    AddFloor(world, a);
    AddWalls(world, a);
    AddBarriers(world, a.root->transform);
    AddReturnZones(world, a.root->transform);
    AddHolders(world, a);
    AddPipe(world, a);
    AddCatcher(world, a.root->transform);
    return a;
}

}  // namespace content

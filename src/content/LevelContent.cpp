#include "content/LevelContent.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "content/BoxTemplates.h"
#include "content/Catalogue.h"
#include "content/ObjectTemplates.h"
#include "content/PlayArea.h"
#include "content/SceneKit.h"
#include "level/Grid3D.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Debug.h"
#include "platform/render/MeshBuilder.h"
#include "powerups/HandScript.h"

namespace content {
namespace {
const glm::vec4 kCoinColor{1.0f, 0.82f, 0.2f, 1};
const glm::vec4 kCoinRim{0.95f, 0.65f, 0.1f, 1};
const glm::vec4 kGlove{0.99f, 0.99f, 1.0f, 1};
const glm::vec4 kGloveSeam{0.72f, 0.74f, 0.85f, 1};
const glm::vec4 kCuff{0.38f, 0.52f, 0.98f, 1};
const glm::vec4 kCuffRim{0.26f, 0.38f, 0.86f, 1};
// Degrees the glove leans back from upright, and its size.
constexpr float kHandLean = -70;
constexpr float kHandScale = 1.25f;
// The payout grid floats over the middle of the area, its boxes' openings toward the main camera, far
// enough from it that a full row of five fits the narrowest screen.
const glm::vec3 kGridPosition(0, 3.5f, 0.5f);
const glm::vec3 kGridEuler(-50, 180, 0);
// A row of five payout boxes, tilted towards the camera over the area, stays between the side walls.
constexpr float kGridScale = 0.72f;

std::shared_ptr<Mesh> CoinMesh() {
    MeshBuilder b;
    b.AddCylinder(0.35f, 0.12f, {}, kCoinColor);
    b.AddTorus(0.33f, 0.05f, {{0, 0.06f, 0}}, kCoinRim);
    return b.Build("coin");
}

// A cartoon glove pointing with its first finger, its back toward the main camera: from the camera's
// height it reads as a hand, white and outlined by its shadow on the warm floor, where a skin colour
// would melt into it. The fingertip is the hand's origin; the glove leans back by kHandLean so its face
// turns up to the camera while the poses tilt it.
std::shared_ptr<Mesh> HandMesh() {
    MeshBuilder b(20);
    b.AddRoundedBox({0.95f, 0.95f, 0.42f}, 0.2f, {{0.08f, 1.3f, 0}}, kGlove);
    // The first finger, pointing down, with a seam at its knuckle.
    b.AddCapsule(0.15f, 1.0f, {{-0.2f, 0.5f, 0}}, kGlove);
    b.AddTorus(0.15f, 0.025f, {{-0.2f, 0.78f, 0}}, kGloveSeam);
    // Three fingers folded under the palm: their knuckles show as a row of rounded bumps.
    for (int i = 0; i < 3; ++i)
        b.AddCapsule(0.15f, 0.42f, {{0.08f + 0.25f * static_cast<float>(i), 0.86f, -0.08f}, {90, 0, 0}},
                     kGlove);
    // The thumb across the folded fingers, toward the first finger.
    b.AddCapsule(0.14f, 0.62f, {{-0.5f, 1.05f, -0.12f}, {0, 0, -55}}, kGlove);
    // Three stitched lines on the glove's back, as a glove has.
    for (int i = 0; i < 3; ++i)
        b.AddBox({0.04f, 0.42f, 0.02f}, {{-0.08f + 0.25f * static_cast<float>(i), 1.45f, -0.215f}},
                 kGloveSeam);
    // A rolled cuff.
    b.AddCylinder(0.55f, 0.34f, {{0.08f, 1.92f, 0}, {0, 0, 0}, {1, 1, 0.62f}}, kCuff);
    b.AddTorus(0.5f, 0.09f, {{0.08f, 2.08f, 0}, {0, 0, 0}, {1, 1, 0.62f}}, kCuffRim);
    return b.Build("hand");
}

HandScript* BuildHand(World& world, Transform* parent) {
    GameObject* root = world.CreateGameObject("TutorialHand", parent);
    auto* script = root->AddComponent<HandScript>();
    GameObject* hand = world.CreateGameObject("Hand", root->transform);
    GameObject* lean = world.CreateGameObject("Lean", hand->transform);
    lean->transform->SetLocalEulerAngles({kHandLean, 0, 0});
    lean->transform->SetLocalScale(glm::vec3(kHandScale));
    MeshObject(world, "HandMesh", lean->transform, HandMesh(), ColorMaterial({1, 1, 1, 1}));
    Transform* tap = world.CreateGameObject("Tap", root->transform)->transform;
    tap->SetLocalPosition({0, 0.1f, 0});
    tap->SetLocalEulerAngles({-20, 0, 0});
    Transform* release = world.CreateGameObject("Release", root->transform)->transform;
    release->SetLocalPosition({0, 0.8f, -0.2f});
    release->SetLocalEulerAngles({-45, 0, 0});
    hand->transform->SetLocalPosition(release->localPosition());
    hand->transform->SetLocalRotation(release->localRotation());
    script->tap = tap;
    script->release = release;
    script->hand = hand->transform;
    root->SetActive(false);
    return script;
}
}  // namespace

LevelController* BuildLevel(World& world, const PlayArea& area, Template* magnet) {
    CatalogueResult loaded = Catalogue::Load();
    if (!loaded) Debug::LogError("Catalogue unreadable: " + loaded.error);
    auto catalogue = std::make_shared<const Catalogue>(loaded ? std::move(*loaded.catalogue) : Catalogue{});
    auto objects = std::make_shared<ObjectTemplates>(catalogue);

    GameObject* go = world.CreateGameObject("LevelController");
    auto* lc = go->AddComponent<LevelController>();
    if (loaded) {
        const Catalogue& c = *catalogue;
        lc->AssignFrom(c, [&](const std::vector<Models>& kinds) { return objects->ListOf(kinds); });
        lc->keyTemplate = objects->For(c.keyTemplate);
        if (magnet) *magnet = objects->For(c.magnetTemplate);
    }
    lc->objHolder = area.objHolder;
    lc->pipe = area.pipe;
    lc->spawnPoint = area.spawnPoint;
    lc->boxHolder = area.boxHolder;
    const BoxTemplates boxes = MakeBoxTemplates(CoinMesh());
    lc->boxTemplate = boxes.box;
    lc->bonusBoxTemplate = boxes.bonusBox;
    lc->fruitBoxTemplate = boxes.fruitBox;
    lc->completeBoxTemplate = boxes.completeBox;

    GameObject* grid = world.CreateGameObject("Grid", area.root->transform);
    grid->transform->SetLocalPosition(kGridPosition);
    grid->transform->SetLocalEulerAngles(kGridEuler);
    grid->transform->SetLocalScale(glm::vec3(kGridScale));
    auto* g = grid->AddComponent<Grid3D>();
    g->sizeX = g->sizeY = 2.2f;
    g->spaceX = g->spaceY = 0.25f;
    g->fixColumn = 5;
    lc->gridParent = g;
    lc->hand = BuildHand(world, area.root->transform);
    return lc;
}

}  // namespace content

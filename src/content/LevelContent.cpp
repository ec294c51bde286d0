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
const glm::vec4 kSkin{1.0f, 0.84f, 0.72f, 1};
const glm::vec4 kCuff{0.35f, 0.6f, 0.95f, 1};
// The payout grid floats over the middle of the area, its boxes' openings toward the main camera, far
// enough from it that a full row of five fits the narrowest screen.
const glm::vec3 kGridPosition(0, 3.5f, 0.5f);
const glm::vec3 kGridEuler(-50, 180, 0);

std::shared_ptr<Mesh> CoinMesh() {
    MeshBuilder b;
    b.AddCylinder(0.35f, 0.12f, {}, kCoinColor);
    b.AddTorus(0.33f, 0.05f, {{0, 0.06f, 0}}, kCoinRim);
    return b.Build("coin");
}

HandScript* BuildHand(World& world, Transform* parent) {
    GameObject* root = world.CreateGameObject("TutorialHand", parent);
    auto* script = root->AddComponent<HandScript>();
    GameObject* hand = world.CreateGameObject("Hand", root->transform);
    MeshBuilder b;
    // Palm, a pointing finger, folded fingers and a cuff; the fingertip is the hand's origin.
    b.AddRoundedBox({0.9f, 1.0f, 0.35f}, 0.15f, {{0, 1.25f, 0}}, kSkin);
    b.AddCapsule(0.13f, 0.9f, {{0, 0.45f, 0}}, kSkin);
    for (int i = 0; i < 3; ++i)
        b.AddSphere(0.17f, {{0.12f + 0.22f * static_cast<float>(i) - 0.22f, 0.78f, -0.12f}}, kSkin);
    b.AddCapsule(0.12f, 0.5f, {{-0.5f, 1.15f, 0}, {0, 0, 50}}, kSkin);
    b.AddCylinder(0.5f, 0.35f, {{0, 1.9f, 0}}, kCuff);
    MeshObject(world, "HandMesh", hand->transform, b.Build("hand"), ColorMaterial({1, 1, 1, 1}));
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
        lc->objTemplates = objects->ListOf(c.objTemplates);
        lc->specialTemplates = objects->ListOf(c.specialTemplates);
        lc->VIPTemplates = objects->ListOf(c.VIPTemplates);
        lc->keyTemplates = objects->ListOf(c.keyTemplates);
        lc->shoesTemplates = objects->ListOf(c.shoesTemplates);
        lc->dollarTemplates = objects->ListOf(c.dollarTemplates);
        lc->fruitsTemplates = objects->ListOf(c.fruitsTemplates);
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
    auto* g = grid->AddComponent<Grid3D>();
    g->sizeX = g->sizeY = 2.2f;
    g->spaceX = g->spaceY = 0.25f;
    g->fixColumn = 5;
    lc->gridParent = g;
    lc->hand = BuildHand(world, area.root->transform);
    return lc;
}

}  // namespace content

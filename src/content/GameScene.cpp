#include "content/GameScene.h"

#include <glm/vec3.hpp>
#include <string>

#include "content/AdContent.h"
#include "content/DailyContent.h"
#include "content/FeedbackContent.h"
#include "content/InterfaceContent.h"
#include "content/LevelContent.h"
#include "content/PanelsContent.h"
#include "content/PlayArea.h"
#include "content/PowerUpContent.h"
#include "content/SceneKit.h"
#include "content/SettingsContent.h"
#include "content/ShopContent.h"
#include "content/ThemeContent.h"
#include "fx/CoinFlight.h"
#include "fx/PanelFit.h"
#include "fx/Rotator.h"
#include "fx/SinRotate.h"
#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "powerups/HandScript.h"
#include "screens/DailyTasks.h"
#include "screens/StartPanelScript.h"
#include "screens/WindowManager.h"
#include "state/GameController.h"
#include "state/StandScript.h"

namespace content {
namespace {
// The rig places the main camera high above the near edge of the play area, looking steeply down at
// it: the whole area, the row of boxes beyond it and the air the throws cross stay in view below the
// top bar at 9:16, 9:19.5, 9:21 and 3:4. The camera itself rests at the rig's origin because the shake
// punches it from there.
constexpr glm::vec3 kCameraRigPosition{0, 34.5f, -13.5f};
constexpr glm::vec3 kCameraRigEuler{62, 0, 0};
// The stand is away from the play area so the two cameras never see each other's subject.
constexpr glm::vec3 kStandCameraPosition{100, 3, -8};
constexpr glm::vec3 kStandCameraEuler{12, 0, 0};
constexpr glm::vec3 kStandOffset{0, -0.2f, 8};
// The pedestal stands under the gift, low in the stand camera's view above its controls.
constexpr glm::vec3 kPedestalAt{0, -1.5f, 0};
constexpr glm::vec3 kPedestalSize{2.0f, 0.7f, 2.0f};
constexpr glm::vec3 kPedestalTopSize{2.3f, 0.2f, 2.3f};
constexpr glm::vec4 kPedestalColour{0.62f, 0.42f, 0.92f, 1};
constexpr glm::vec4 kPedestalTopColour{1.0f, 0.8f, 0.16f, 1};
constexpr float kGiftScale = 1.6f;
constexpr float kGiftTurnSpeed = 35;
constexpr glm::vec3 kGiftRockSpeed{1.7f, 0, 1.3f};
constexpr glm::vec3 kGiftRock{6, 0, 5};

struct Cameras {
    GameObject* main;
    GameObject* stand;
};

Cameras BuildCameras(World& world) {
    GameObject* rig = world.CreateGameObject("CameraRig");
    rig->transform->SetPosition(kCameraRigPosition);
    rig->transform->SetEulerAngles(kCameraRigEuler);
    GameObject* main = world.CreateGameObject("Main Camera", rig->transform);
    main->tag = "MainCamera";
    main->AddComponent<Camera>();

    GameObject* stand = world.CreateGameObject("Stand Camera");
    stand->transform->SetPosition(kStandCameraPosition);
    stand->transform->SetEulerAngles(kStandCameraEuler);
    stand->AddComponent<Camera>();
    stand->AddComponent<Animator>();
    return {main, stand};
}

// A child of the stand camera, so showing the stand re-enables it and it picks up the current gift.
StandControlsParts BuildStand(World& world, GameObject* standCamera) {
    GameObject* stand = world.CreateGameObject("Stand", standCamera->transform);
    stand->transform->SetLocalPosition(kStandOffset);
    auto* script = stand->AddComponent<StandScript>();
    // A round pedestal under the gift, which turns slowly and rocks a little as if offered.
    Block(world, "Pedestal", stand->transform, kPedestalAt, kPedestalSize, kPedestalColour,
          kPedestalSize.x / 2.2f);
    Block(world, "PedestalTop", stand->transform, kPedestalAt + glm::vec3(0, kPedestalSize.y / 2, 0),
          kPedestalTopSize, kPedestalTopColour, kPedestalTopSize.y / 2.1f);
    GameObject* turn = world.CreateGameObject("Turn", stand->transform);
    auto* spin = turn->AddComponent<Rotator>();
    spin->axis = {0, 1, 0};
    spin->speed = kGiftTurnSpeed;
    GameObject* gift = world.CreateGameObject("Gift", turn->transform);
    gift->transform->SetLocalScale(glm::vec3(kGiftScale));
    auto* rock = gift->AddComponent<SinRotate>();
    rock->speed = kGiftRockSpeed;
    rock->measure = kGiftRock;
    script->filter = gift->AddComponent<MeshFilter>();
    gift->AddComponent<MeshRenderer>()->sharedMaterial = ColorMaterial({1, 1, 1, 1});
    script->floorParticle =
        world.CreateGameObject("FloorParticle", stand->transform)->AddComponent<ParticleSystem>();
    script->boomParticle =
        world.CreateGameObject("BoomParticle", stand->transform)->AddComponent<ParticleSystem>();
    script->completeParticle =
        world.CreateGameObject("CompleteParticle", stand->transform)->AddComponent<ParticleSystem>();
    const StandControlsParts controls = BuildStandControls(world, standCamera, script);
    if (auto* animator = standCamera->GetComponent<Animator>()) AddStandAnimation(*animator, script);
    return controls;
}

// Before the interface: in a test build the window manager fills the keys through the controller as
// it wakes.
GameController* BuildController(World& world, const Cameras& cameras) {
    GameObject* controllerObject = world.CreateGameObject("GameController");
    auto* controller = controllerObject->AddComponent<GameController>();
    controller->mainCamera = cameras.main;
    controller->standCamera = cameras.stand;
    controller->daily = world.CreateGameObject("DailyTasks")->AddComponent<DailyTasks>();
    return controller;
}
}  // namespace

void BuildGameScene(World& world) {
    const Cameras cameras = BuildCameras(world);
    const StandControlsParts stand = BuildStand(world, cameras.stand);
    // The main view comes first; the stand camera waits for a gift.
    cameras.stand->SetActive(false);
    GameController* controller = BuildController(world, cameras);
    const InterfaceParts ui = BuildInterface(world, cameras.main);
    controller->daily->notif = ui.dailyBadge;
    BuildFeedback(world, ui.dynamicLayer->transform);
    const PlayArea area = BuildPlayArea(world);
    Template magnet;
    LevelController* level = BuildLevel(world, area, &magnet);
    if (level->hand) level->hand->caption = ui.tutorialCaption;
    BuildPowerUps(world, *ui.windows, magnet);
    const PanelsParts panels = BuildPanels(world, *ui.windows, level);
    // Coins paid while the menu shows fly to its own money.
    if (auto* flight = ui.windows->coinFlight ? ui.windows->coinFlight->GetComponent<CoinFlight>() : nullptr)
        flight->menuSpot = panels.start.script->moneyTxt->transform->parent();
    const DailyPanelParts daily = BuildDailyPanel(world, *ui.windows, level);
    BuildNotifications(world, cameras.main);
    // After the level, whose VIP objects the shop sells and the theme manager checks the saved list of.
    const ThemeParts themes = BuildThemes(world, area);
    const ShopParts shop = BuildShop(world, *ui.windows, level, themes);
    // Every panel that fits the screen keeps clear of the top bar.
    for (PanelFit* fit : world.FindObjectsOfType<PanelFit>(true)) fit->clearOf = ui.windows->topBarInGame;
    // The controls that ask for a rewarded ad are enabled only while one can show.
    BuildAds(world, {panels.complete.triple, panels.chest.rvKey, stand.claim, ui.moreSeconds, daily.collectAd,
                     shop.ad});
}
}  // namespace content

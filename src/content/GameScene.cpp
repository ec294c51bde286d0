#include "content/GameScene.h"

#include <glm/vec3.hpp>
#include <string>

#include "content/DailyContent.h"
#include "content/FeedbackContent.h"
#include "content/InterfaceContent.h"
#include "content/LevelContent.h"
#include "content/PanelsContent.h"
#include "content/PlayArea.h"
#include "content/PowerUpContent.h"
#include "content/SettingsContent.h"
#include "content/ShopContent.h"
#include "content/ThemeContent.h"
#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshFilter.h"
#include "screens/DailyTasks.h"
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
constexpr glm::vec3 kStandOffset{0, -2, 8};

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
void BuildStand(World& world, GameObject* standCamera) {
    GameObject* stand = world.CreateGameObject("Stand", standCamera->transform);
    stand->transform->SetLocalPosition(kStandOffset);
    auto* script = stand->AddComponent<StandScript>();
    GameObject* gift = world.CreateGameObject("Gift", stand->transform);
    script->filter = gift->AddComponent<MeshFilter>();
    script->floorParticle =
        world.CreateGameObject("FloorParticle", stand->transform)->AddComponent<ParticleSystem>();
    script->boomParticle =
        world.CreateGameObject("BoomParticle", stand->transform)->AddComponent<ParticleSystem>();
    script->completeParticle =
        world.CreateGameObject("CompleteParticle", stand->transform)->AddComponent<ParticleSystem>();
    BuildStandControls(world, standCamera, script);
    if (auto* animator = standCamera->GetComponent<Animator>()) AddStandAnimation(*animator, script);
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
    BuildStand(world, cameras.stand);
    // The main view comes first; the stand camera waits for a gift.
    cameras.stand->SetActive(false);
    GameController* controller = BuildController(world, cameras);
    const InterfaceParts ui = BuildInterface(world, cameras.main);
    controller->daily->notif = ui.dailyBadge;
    BuildFeedback(world, ui.dynamicLayer->transform);
    const PlayArea area = BuildPlayArea(world);
    Template magnet;
    LevelController* level = BuildLevel(world, area, &magnet);
    BuildPowerUps(world, *ui.windows, magnet);
    BuildPanels(world, *ui.windows, level);
    BuildDailyPanel(world, *ui.windows, level);
    BuildNotifications(world, cameras.main);
    // After the level, whose VIP objects the shop sells and the theme manager checks the saved list of.
    const ThemeParts themes = BuildThemes(world, area);
    BuildShop(world, *ui.windows, level, themes);
}
}  // namespace content

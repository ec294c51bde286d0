#include "content/GameScene.h"

#include <glm/vec3.hpp>
#include <string>

#include "content/LevelContent.h"
#include "content/PanelsContent.h"
#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "powerups/InGameKeyHolder.h"
#include "screens/DailyTasks.h"
#include "screens/ShopScript.h"
#include "screens/StartPanelScript.h"
#include "screens/WindowManager.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"
#include "state/StandScript.h"

namespace content {
namespace {
// The rig places the main camera above the near edge of the play area, looking down at it; the camera
// itself rests at the rig's origin because the shake punches it from there.
constexpr glm::vec3 kCameraRigPosition{0, 26, -16};
constexpr glm::vec3 kCameraRigEuler{56, 0, 0};
// The stand is away from the play area so the two cameras never see each other's subject.
constexpr glm::vec3 kStandCameraPosition{100, 3, -8};
constexpr glm::vec3 kStandCameraEuler{12, 0, 0};
constexpr glm::vec3 kStandOffset{0, -2, 8};
constexpr int kKeyIcons = 3;
constexpr float kTopBarHeight = 180;
constexpr float kBonusTextHeight = 120;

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

GameObject* Panel(World& world, const std::string& name, Transform* parent, bool active) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    static_cast<RectTransform*>(go->transform)->Stretch();
    go->SetActive(active);
    return go;
}

// A bar along the top edge; the tall-screen fit moves it down from there.
GameObject* TopBar(World& world, const std::string& name, Transform* parent, float height) {
    GameObject* go = world.CreateGameObject<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform);
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, height});
    go->SetActive(false);
    return go;
}

WindowManager* BuildInterface(World& world, GameObject* mainCamera) {
    GameObject* canvas = world.CreateGameObject<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>()->worldCamera = mainCamera->GetComponent<Camera>();
    canvas->AddComponent<CanvasScaler>();
    auto* windows = canvas->AddComponent<WindowManager>();
    Transform* root = canvas->transform;

    windows->levelFailedPanel = Panel(world, "LevelFailedPanel", root, false);
    GameObject* shop = Panel(world, "ShopPanel", root, false);
    shop->AddComponent<ShopScript>()->moneyTxt =
        Panel(world, "MoneyTxt", shop->transform, true)->AddComponent<Text>();
    windows->shopPanel = shop;

    GameObject* topBar = TopBar(world, "TopBarInGame", root, kTopBarHeight);
    windows->topBarInGame = topBar;
    windows->pauseBtn = Panel(world, "PauseBtn", topBar->transform, false);
    windows->shopBtn = Panel(world, "ShopBtn", topBar->transform, false);
    windows->dailyBtn = Panel(world, "DailyBtn", topBar->transform, false);
    GameObject* keys = Panel(world, "KeysHolder", topBar->transform, false);
    auto* holder = keys->AddComponent<InGameKeyHolder>();
    for (int i = 0; i < kKeyIcons; ++i)
        holder->keys.push_back(Panel(world, "Key" + std::to_string(i), keys->transform, false));
    windows->keysHolder = keys;
    windows->cheatBarInGame = TopBar(world, "CheatBarInGame", root, kTopBarHeight);
    windows->bonusTextInGame = TopBar(world, "BonusTextInGame", root, kBonusTextHeight);
    return windows;
}

LevelController* BuildManagers(World& world, const Cameras& cameras) {
    GameObject* audio = world.CreateGameObject("AudioManager");
    auto* sounds = audio->AddComponent<AudioManager>();
    sounds->buttonSFX = world.CreateGameObject("buttonSFX", audio->transform)->AddComponent<AudioObject>();
    sounds->boxCompleteSFX =
        world.CreateGameObject("boxCompleteSFX", audio->transform)->AddComponent<AudioObject>();
    sounds->bombExplodeSFX =
        world.CreateGameObject("bombExplodeSFX", audio->transform)->AddComponent<AudioObject>();
    world.CreateGameObject("VibrationManager")->AddComponent<VibrationManager>();

    GameObject* controllerObject = world.CreateGameObject("GameController");
    auto* controller = controllerObject->AddComponent<GameController>();
    controller->mainCamera = cameras.main;
    controller->standCamera = cameras.stand;
    controller->daily = world.CreateGameObject("DailyTasks")->AddComponent<DailyTasks>();

    return BuildLevel(world);
}
}  // namespace

void BuildGameScene(World& world) {
    const Cameras cameras = BuildCameras(world);
    BuildStand(world, cameras.stand);
    // The main view comes first; the stand camera waits for a gift.
    cameras.stand->SetActive(false);
    WindowManager* windows = BuildInterface(world, cameras.main);
    LevelController* level = BuildManagers(world, cameras);
    BuildPanels(world, *windows, level);
}
}  // namespace content

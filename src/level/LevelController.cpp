#include "level/LevelController.h"

#include "platform/i18n/Localization.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "powerups/InGameKeyHolder.h"
#include "screens/WindowManager.h"
#include "services/ParticleManager.h"
#include "services/VibrationManager.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFindOneTextSeconds = 2.0f;

void VibrateMedium() {
    if (VibrationManager::_instance) VibrationManager::_instance->Vibrate(TapticModel::medium);
}
void CloseStartPanel() {
    if (WindowManager::_Instance) WindowManager::_Instance->CloseStartPanel();
}
void SaveState() {
    if (GameMaster::_Instance) GameMaster::_Instance->Save();
}
}  // namespace

void LevelController::Awake() {
    _Instance = this;
    inMenu = true;
}

void LevelController::Start() {
    if (GameMaster::level == 1) StartTheGame();
}

void LevelController::StartTheGame() {
    findOne = juiceLevel = bonusLevel = bonusComplete = false;
    isFindSet = 0;
    VibrateMedium();
    CloseStartPanel();
    BeginSpawning();
    isGameStarted = true;
}

void LevelController::StartBonusTime() {
    GameMaster::bonusLevelCount = 0;
    GameMaster::haveFruitInNext = Random::value() > 0.7f || GameMaster::level == 4;
    GameMaster::fruitIsDone = false;
    bonusLevel = true;
    bonusComplete = false;
    VibrateMedium();
    CloseStartPanel();
    BeginSpawning();
    isGameStarted = true;
    SaveState();
}

void LevelController::StartJuice() {
    juiceLevel = true;
    VibrateMedium();
    CloseStartPanel();
    BeginSpawning();
    isGameStarted = true;
    SaveState();
}

void LevelController::StartFindOne() {
    isFindSet = 0;
    findOne = true;
    if (ParticleManager::_Instance)
        ParticleManager::_Instance->TextParticleShow(Localization::Get("findOne"), kFindOneTextSeconds);
    VibrateMedium();
    CloseStartPanel();
    BeginSpawning();
    isGameStarted = true;
}

void LevelController::BeginSpawning() {
    StartRoutine("InstantiateObjects", InstantiateObjects());
}

Routine LevelController::InstantiateObjects() {
    inMenu = false;
    co_return;
}

void LevelController::ClearAll() {
    StopRoutine("InstantiateObjects");
}

void LevelController::ClearCompleteBoxes() {}

void LevelController::CompleteAllBoxes() { Debug::Log("From"); }

void LevelController::GoToMenu(bool ShowStartPanel) {
    findOne = bonusLevel = juiceLevel = false;
    isFindSet = 0;
    isGameStarted = false;
    ClearAll();
    if (WindowManager::_Instance && WindowManager::_Instance->keysHolder)
        if (auto* holder = WindowManager::_Instance->keysHolder->GetComponent<InGameKeyHolder>())
            holder->SetKeys();
    if (ShowStartPanel) {
        inMenu = true;
        if (WindowManager::_Instance) WindowManager::_Instance->ShowStartPanel();
    }
}

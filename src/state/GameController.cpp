/*
 * Steers the game between levels and keeps the view fitted to the screen's shape. After a level,
 * ShowStand leads to the gift stand, the chest panel, the menu or onward; CloseStand draws the
 * next special item and goes on to ShowMainGame, which picks the menu or the kind of level to
 * start. Progress lives in GameMaster's static fields, which this class changes directly. Money
 * changes and CloseStand save at once, while AddKey and GiftClaimed leave saving to others.
 */
#include "state/GameController.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "level/LevelController.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Saturating.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Service.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "screens/ShopScript.h"
#include "screens/StartPanelScript.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/NotificationManager.h"
#include "services/VibrationManager.h"
#include "state/GameMaster.h"

namespace {
constexpr int kMaxKeys = GameMaster::kMaxKeys;
constexpr int kTargetFrameRate = 60;

int SpecialTemplateCount() {
    // Without a level controller the count is 0, so with nothing owned no special item remains and
    // no gift is offered.
    return PresentOr(LevelController::_Instance, 0,
                     [](LevelController& lc) { return static_cast<int>(lc.specialTemplates.size()); });
}
int SpecialOwnCount() {
    return GameMaster::specialOwn.Count();
}

void SaveState() {
    GameMaster::SaveIfPresent();
}

void SetAnchored(const Ref<GameObject>& go, glm::vec2 position) {
    if (!go) return;
    if (auto* rect = dynamic_cast<RectTransform*>(go->transform)) rect->SetAnchoredPosition(position);
}

glm::vec2 Anchored(const Ref<GameObject>& go) {
    const auto* rect = go ? dynamic_cast<const RectTransform*>(go->transform) : nullptr;
    // A missing object, or one without a RectTransform, reads as the origin; SetAnchored leaves
    // such an object alone.
    return rect ? rect->anchoredPosition() : glm::vec2(0.0f);
}

}  // namespace

void GameController::Awake() {
    _Instance = this;
    Time::vSyncCount = 0;
}

void GameController::Start() {
    FitScreen();
    // Adding nothing still brings the money texts up to date, and saves.
    AddMoney(0);
}

void GameController::Update() {
    // Tested each frame, so a lower rate set elsewhere is raised again; a higher one is kept.
    if (Time::targetFrameRate < kTargetFrameRate) Time::targetFrameRate = kTargetFrameRate;
    if (const Camera* camera = mainCamera ? mainCamera->GetComponent<Camera>() : nullptr)
        if (camera->aspect() != fittedAspect_) FitScreen();
}

void GameController::FitScreen() {
    Camera* camera = mainCamera ? mainCamera->GetComponent<Camera>() : nullptr;
    if (!camera) return;
    WindowManager* windows = WindowManager::_Instance.get();
    CanvasScaler* scaler = windows ? windows->gameObject->GetComponent<CanvasScaler>() : nullptr;
    const float aspect = camera->aspect();
    fittedAspect_ = aspect;
    // The homes are taken once, before anything below moves the bars. Taken again after a tall
    // layout, they would hold the shifted places and the way back would be lost. Without a window
    // manager the flag stays unset, so a later fit can still take them.
    if (windows && !homesKept_) {
        homesKept_ = true;
        topBarHome_ = Anchored(windows->topBarInGame);
        cheatBarHome_ = Anchored(windows->cheatBarInGame);
        bonusTextHome_ = Anchored(windows->bonusTextInGame);
    }
    // Aspect is width over height. 1080 by 2400 gives 0.45 and the tall layout; 1080 by 1920 gives
    // 0.5625, so a field of view of 39 and a match of 0.5; 3 by 4 gives 0.75 and a match of 0.25.
    if (aspect < kTallAspect) {
        camera->fieldOfView = 48;
        if (scaler) scaler->matchWidthOrHeight = 0.38f;
        if (windows) {
            SetAnchored(windows->topBarInGame, {0, -50});
            SetAnchored(windows->cheatBarInGame, {0, -50});
            SetAnchored(windows->bonusTextInGame, {0, 31});
        }
    } else {
        camera->fieldOfView = 39;
        if (scaler) scaler->matchWidthOrHeight = aspect >= kWideAspect ? 0.25f : 0.5f;
        if (windows) {
            SetAnchored(windows->topBarInGame, topBarHome_);
            SetAnchored(windows->cheatBarInGame, cheatBarHome_);
            SetAnchored(windows->bonusTextInGame, bonusTextHome_);
        }
    }
}

void GameController::RefreshMoneyTexts() {
    WindowManager* windows = WindowManager::_Instance.get();
    if (!windows) return;
    if (windows->startPanel)
        if (auto* start = windows->startPanel->GetComponent<StartPanelScript>()) start->SetMoneyTxt();
    if (windows->shopPanel)
        if (auto* shop = windows->shopPanel->GetComponent<ShopScript>(); shop && shop->moneyTxt)
            shop->moneyTxt->text = GameMaster::GetDollarSign() + std::to_string(GameMaster::coin);
}

void GameController::AddMoney(int _amount) {
    // The sum stops at the limit of int instead of wrapping round to a negative balance.
    GameMaster::coin = SaturatingAdd(GameMaster::coin, _amount);
    RefreshMoneyTexts();
    SaveState();
}

void GameController::SpendMoney(int _amount) {
    GameMaster::coin = SaturatingSub(GameMaster::coin, _amount);
    // Spending more than is held empties the balance: 50 less 80 ends at 0. Whether the player can
    // afford something is for the caller to check.
    if (GameMaster::coin < 0) GameMaster::coin = 0;
    RefreshMoneyTexts();
    SaveState();
}

void GameController::AddKey(int count) {
    // Keys beyond the maximum are dropped, which lets KeyCheat fill up by adding the full number.
    // The key icons are not redrawn here.
    GameMaster::keyCount = std::min(SaturatingAdd(GameMaster::keyCount, count), kMaxKeys);
}

void GameController::KeyCheat() {
    AddKey(kMaxKeys);
    WindowManager::RefreshKeyHolder();
}

bool GameController::CheckStarter() const {
    return GameMaster::bombCount > 0 || GameMaster::magnetCount > 0 || GameMaster::handCount > 0;
}

int GameController::MaxGiftBoxCount() const {
    // Each claimed gift makes the next box need 5 more: 10 at first, 25 after three gifts, up to
    // the fixed cap.
    return std::min(SaturatingAdd(10, SaturatingMul(5, GameMaster::giftCount)), GameMaster::kMaxGiftBoxCount);
}

bool GameController::IsSpecialRemains() const {
    return SpecialOwnCount() != SpecialTemplateCount();
}

bool GameController::CanShowGift() const {
    // Once every special item is owned there is nothing left to give, however full the box is.
    if (SpecialOwnCount() == SpecialTemplateCount()) return false;
    return GameMaster::giftBoxCount >= MaxGiftBoxCount();
}

void GameController::ShowStand() {
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, TapticModel::medium);
    WindowManager* windows = WindowManager::_Instance.get();
    if (windows) {
        windows->CloseStartPanel();
        windows->CloseCompletePanel();
    }
    // Full keys go before a waiting gift: the chest panel opens, and the box keeps its count
    // because only CloseStand empties it.
    const bool keysFull = GameMaster::keyCount >= kMaxKeys;
    if (CanShowGift()) {
        if (!keysFull) {
            if (windows) windows->CloseChestPanel();
            if (standCamera) standCamera->SetActive(true);
            if (mainCamera) mainCamera->SetActive(false);
        } else if (windows) {
            windows->ShowChestPanel();
        }
        return;
    }
    // A find-one round ends in the menu, even with full keys; only a ready gift is handled before
    // it.
    if (PresentOr(LevelController::_Instance, false, &LevelController::findOne)) {
        if (windows) windows->ShowStartPanel();
    } else if (!keysFull) {
        if (windows) windows->CloseChestPanel();
        ShowMainGame(false);
    } else if (windows) {
        windows->ShowChestPanel();
    }
}

void GameController::GiftClaimed() {
    // The newest item goes to the front of the list. This must happen before CloseStand, which
    // draws a new item into currentSpecialIterator.
    GameMaster::specialOwn.Insert(0, GameMaster::currentSpecialIterator);
    GameMaster::giftCount = SaturatingAdd(GameMaster::giftCount, 1);
    if (standCamera)
        if (auto* animator = standCamera->GetComponent<Animator>()) animator->Play("Collect");
}

void GameController::CloseStand() {
    // The box starts again from empty whether or not the gift was claimed.
    GameMaster::giftBoxCount = 0;
    // Drawing from a list of the missing items needs no retries: with four templates and 0 and 2
    // owned, the draw is between 1 and 3. When nothing is missing, the current item stays as it
    // was.
    std::vector<int> notOwned;
    const int count = SpecialTemplateCount();
    for (int i = 0; i < count; ++i)
        if (!GameMaster::specialOwn.Contains(i)) notOwned.push_back(i);
    if (!notOwned.empty())
        GameMaster::currentSpecialIterator =
            notOwned[static_cast<size_t>(Random::Range(0, static_cast<int>(notOwned.size())))];
    SaveState();
    ShowMainGame(false);
}

void GameController::ShowMainGame(bool _showMenu) {
    LevelController* level = LevelController::_Instance.get();
    if (level) level->ClearCompleteBoxes();
    if (standCamera) standCamera->SetActive(false);
    if (mainCamera) mainCamera->SetActive(true);
    if (level) level->ClearAll();
    IfPresent(WindowManager::_Instance, &WindowManager::CloseFailedPanel);
    // Read before GoToMenu clears findOne.
    const bool toMenu = _showMenu || (level && (level->inMenu || level->findOne));
    if (level) level->GoToMenu(false);
    if (toMenu) {
        IfPresent(WindowManager::_Instance, &WindowManager::ShowStartPanel);
    } else if (!level) {
        // With no level controller there is no level to start, so only the menu can be shown.
        return;
    } else if (IsNextLevelJuice(0)) {
        // Asked before bonus time because both tests can hold: at level 5 with a bonus count of 2,
        // a juice level that is due wins.
        level->StartJuice();
    } else if (IsNextLevelBonusTime(0)) {
        level->StartBonusTime();
    } else {
        level->StartTheGame();
    }
}

bool GameController::IsNextLevelBonusTime(int _adder) const {
    // The adder asks about a level further on: at level 3 with a bonus count of 1, an adder of 1
    // gives 4 and 2, which is a bonus time.
    return SaturatingAdd(GameMaster::level, _adder) >= 4 &&
           SaturatingAdd(GameMaster::bonusLevelCount, _adder) > 1;
}

bool GameController::IsNextLevelJuice(int _adder) const {
    if (!GameMaster::haveFruitInNext || GameMaster::fruitIsDone) return false;
    if (!ConfigBool("juiceLevel")) return false;
    const int next = SaturatingAdd(GameMaster::level, _adder);
    // Level 5 qualifies whatever the bonus count; other levels from 4 up need a count of exactly
    // 1, so level 6 with a count of 1 qualifies and with 2 does not.
    return next == 5 || (next > 3 && SaturatingAdd(GameMaster::bonusLevelCount, _adder) == 1);
}

void GameController::Shake() {
    if (!mainCamera) return;
    Transform* t = mainCamera->transform;
    // A running shake is stopped and the camera put back first, or a second shake would start from
    // a displaced point. This relies on the camera resting at its parent's origin.
    tween::Kill(t);
    t->SetLocalPosition({0, 0, 0});
    tween::LocalMove(t, {0, 0, 3}, 2).SetEase(Ease::Punch);
}

void GameController::ResetTheGame() {
    // With no GameMaster there is no file to remove here, which counts as success.
    bool removed = !GameMaster::_Instance || GameMaster::_Instance->RemoveFile();
    // The fields outlive the scene load below, and the first scene's start-up would write them straight
    // back into fresh save files; a reset must leave a new player behind.
    GameMaster::RestoreStartValues();
    // ResetABTest stands on the left of the && so that it runs even when the save file could not
    // be removed.
    IfPresent(ABTest_Script::_Instance,
              [&](ABTest_Script& config) { removed = config.ResetABTest() && removed; });
    // A failed removal is only logged; the rest of the reset still goes ahead.
    if (!removed) Debug::LogError("The game was not reset: its files could not be deleted");
    NotificationManager::Withdraw();
    SceneManager::Get().LoadScene(0);
    QuitGame();
}

void GameController::QuitGame() {
    Application::Quit();
}

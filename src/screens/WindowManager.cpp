/*
 * Switches panels on and off and keeps isWindowOpen in step, the flag the level timer reads to
 * stand still. Update sends the back key to a covering ad or to Back, which closes one panel
 * through that panel's own Close method, so its sound, saving and follow-up question still happen.
 * The flag is a single bool and not a count, so methods that chain into each other depend on the
 * order in which they set and clear it.
 */
#include "screens/WindowManager.h"

#include <utility>

#include "level/LevelController.h"
#include "platform/android/AdSdk.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "powerups/InGameKeyHolder.h"
#include "screens/DailyTasks.h"
#include "screens/GiftProgress.h"
#include "services/ABTest_Script.h"
#include "services/AudioManager.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr int kTestCoins = 99000;
constexpr int kTestPowerUps = 999;

// Panels and buttons a scene leaves unassigned are skipped, so callers need no tests of their own.
void Show(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

void WindowManager::Awake() {
    _Instance = this;
    // A test configuration overwrites the coins and power-ups at each start and saves them at
    // once, replacing the player's own amounts.
    if (ConfigInTest()) {
        GameMaster::coin = kTestCoins;
        IfPresent(GameController::_Instance, [](GameController& game) {
            game.AddMoney(0);
            game.AddKey(3);
        });
        GameMaster::handCount = GameMaster::bombCount = GameMaster::magnetCount = kTestPowerUps;
        GameMaster::SaveIfPresent();
    }
}

void WindowManager::Start() {
    StackPanels();
}

// Each call moves its panel behind no other sibling, so the last entry ends up in front. Changing
// the order of this list changes what covers what, and the table in Back has to follow it.
void WindowManager::StackPanels() {
    // Back to front: the menu, the level's end, the panels a player opens, the questions that interrupt
    // them, the coins flying to their chip, and the developer panel over all.
    for (const Ref<GameObject>* panel : {&startPanel, &levelCompletePanel, &keyPanel, &levelFailedPanel,
                                         &pausePanel, &shopPanel, &dailyPanel, &storePanel, &ratePanel,
                                         &notifPanel, &resetPanel, &exitPanel, &coinFlight, &cheatPanel})
        if (*panel) (*panel)->transform->SetAsLastSibling();
}

void WindowManager::OnDestroy() {
    if (_Instance == this) _Instance = nullptr;
}

void WindowManager::Update() {
    // The count is tested before GetTouch(2) so that a third touch exists. Began limits the switch
    // to the frame in which that finger lands; holding it would otherwise toggle the panel every
    // frame.
    if (Input::touchCount() >= 3 && ConfigInTest() && Input::GetTouch(2).phase == TouchPhase::Began)
        SwitchToCheat();
    if (Input::GetKeyDown(KeyCode::I)) SwitchToCheat();
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // While an ad covers the game the back key is the ad's, as on a phone, where the ad has the
        // screen: it closes the ad once the ad may be closed and never reaches the panels behind it.
        AdSdk* sdk = AdSdk::Current();
        const AdScreen ad = sdk ? sdk->Screen() : AdScreen{};
        // While an ad shows that may not be closed yet, neither branch runs and the key press has
        // no effect.
        if (!ad.showing())
            Back();
        else if (ad.closable)
            sdk->CloseAd();
    }
}

void WindowManager::Back() {
    // The developer panel is handled before the flag is looked at, because SwitchToCheat opens it
    // without setting isWindowOpen.
    if (cheatPanel && cheatPanel->activeInHierarchy()) {
        SwitchToCheat();
        return;
    }
    if (!isWindowOpen) {
        ShowExitPanel();
        return;
    }
    // The panel in front goes first. The level's end, the chest and the time-out keep their own
    // controls: what follows them is theirs to decide.
    using Close = void (WindowManager::*)();
    // The entries run front to back, the reverse of StackPanels, and the loop stops at the first
    // active one, so one press closes one panel. With the reset question over the pause panel, the
    // first press closes the question and the second the pause panel. If the flag is set but none
    // of these is active, as at the level's end, the press does nothing.
    const std::pair<const Ref<GameObject>*, Close> ways[] = {
        {&exitPanel, &WindowManager::CloseExitPanel},   {&resetPanel, &WindowManager::CloseResetPanel},
        {&notifPanel, &WindowManager::CloseNotifPanel}, {&ratePanel, &WindowManager::CloseRatePanel},
        {&storePanel, &WindowManager::CloseStorePanel}, {&dailyPanel, &WindowManager::CloseDailyPanel},
        {&shopPanel, &WindowManager::CloseShopPanel},   {&pausePanel, &WindowManager::ClosePausePanel}};
    for (const auto& [panel, close] : ways)
        if (*panel && (*panel)->activeInHierarchy()) {
            (this->*close)();
            return;
        }
}

void WindowManager::ButtonSound() {
    AudioManager::Sound(&AudioManager::buttonSFX).Play();
}

void WindowManager::Vibrate() {
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, TapticModel::medium);
}

// Hides the controls of play; CloseStartPanel brings them back and is also what clears the pause
// flag.
void WindowManager::ShowStartPanel() {
    Show(startPanel, true);
    for (auto* go : {&topBarInGame, &pauseBtn, &shopBtn, &dailyBtn, &keysHolder}) Show(*go, false);
    Show(bonusTextInGame, false);
}

void WindowManager::CloseStartPanel() {
    ButtonSound();
    Show(startPanel, false);
    Show(topBarInGame, true);
    Show(progressBar, false);
    // Every level starts here; a bonus level shows the label again once it has poured.
    Show(bonusTextInGame, false);
    Show(pauseBtn, true);
    Show(shopBtn, true);
    // The daily button and the key holder return only if their features are switched on in the
    // configuration.
    Show(dailyBtn, ConfigBool("dailyTask"));
    Show(keysHolder, ConfigBool("keyChest"));
    isWindowOpen = false;
}

void WindowManager::ShowCompletePanel() {
    isWindowOpen = true;
    Show(levelCompletePanel, true);
    Show(topBarInGame, false);
    Show(bonusTextInGame, false);
    // The panel has its own star and gift bar: the play screen's level bubbles and gift bar would show
    // through its dim, under them.
    Show(progressBar, false);
    // The gift bar belongs to the level controller, so it is reached through there, and only when
    // both exist.
    if (LevelController* level = LevelController::_Instance.get(); level && level->gift)
        level->gift->gameObject->SetActive(false);
}

void WindowManager::CloseCompletePanel() {
    isWindowOpen = false;
    Show(levelCompletePanel, false);
}

void WindowManager::ShowExitPanel() {
    ButtonSound();
    Vibrate();
    isWindowOpen = true;
    Show(exitPanel, true);
}

void WindowManager::CloseExitPanel() {
    ButtonSound();
    Vibrate();
    isWindowOpen = false;
    Show(exitPanel, false);
}

// Asked from the pause panel, which stays open behind the question: the game stays paused either way.
void WindowManager::ShowResetPanel() {
    ButtonSound();
    Vibrate();
    isWindowOpen = true;
    Show(resetPanel, true);
}

// The flag is left set on purpose of the pause panel behind: clearing it would let the timer run
// there and make the next back press ask about quitting.
void WindowManager::CloseResetPanel() {
    ButtonSound();
    Show(resetPanel, false);
}

void WindowManager::ShowRatePanel() {
    AudioManager::Sound(&AudioManager::magnetSFX).Play();
    isWindowOpen = true;
    Show(ratePanel, true);
}

void WindowManager::CloseRatePanel() {
    isWindowOpen = false;
    Show(ratePanel, false);
}

void WindowManager::ShowShopPanel() {
    // ClosePausePanel clears the flag, so it has to run before the flag is set for the shop. It
    // also supplies the click, the vibration and the save, even when the pause panel was not open.
    ClosePausePanel();
    isWindowOpen = true;
    Show(shopPanel, true);
}

void WindowManager::CloseShopPanel() {
    isWindowOpen = false;
    Show(shopPanel, false);
    ButtonSound();
    Vibrate();
}

// Static, so callers need no window manager at hand; without an instance, a holder object or its
// component it does nothing.
void WindowManager::RefreshKeyHolder() {
    WindowManager* windows = _Instance.get();
    if (!windows || !windows->keysHolder) return;
    if (auto* holder = windows->keysHolder->GetComponent<InGameKeyHolder>()) holder->SetKeys();
}

void WindowManager::ShowFailePanel() {
    // This is the setting the timer uses for a find-one level, so the button offers as many
    // seconds as the level began with.
    const std::string seconds = ConfigString("findOneTime");
    if (failedButtonTxt) failedButtonTxt->text = Localization::Format("moreSec", seconds);
    AudioManager::Sound(&AudioManager::failedSFX).Play();
    isWindowOpen = true;
    Show(levelFailedPanel, true);
}

void WindowManager::CloseFailedPanel() {
    isWindowOpen = false;
    Show(levelFailedPanel, false);
}

void WindowManager::ShowStorePanel() {
    ButtonSound();
    Vibrate();
    isWindowOpen = true;
    Show(storePanel, true);
}

void WindowManager::CloseStorePanel() {
    ButtonSound();
    Vibrate();
    isWindowOpen = false;
    Show(storePanel, false);
}

void WindowManager::ShowPausePanel() {
    // A missing level controller counts as a level not started, so the panel stays shut outside
    // play.
    if (!PresentOr(LevelController::_Instance, false, &LevelController::isGameStarted)) return;
    ButtonSound();
    isWindowOpen = true;
    Vibrate();
    Show(pausePanel, true);
}

void WindowManager::ClosePausePanel() {
    ButtonSound();
    isWindowOpen = false;
    Vibrate();
    Show(pausePanel, false);
    // Leaving the pause panel is a save point, which also covers the way into the shop.
    GameMaster::SaveIfPresent();
}

void WindowManager::ShowDailyPanel() {
    if (!PresentOr(LevelController::_Instance, false, &LevelController::isGameStarted) ||
        !ConfigBool("dailyTask"))
        return;
    // Opening the panel answers its notification mark, so the mark is switched off, provided the
    // daily tasks exist and have one.
    if (DailyTasks* daily = GameController::Daily(); daily && daily->notif) daily->notif->SetActive(false);
    ButtonSound();
    isWindowOpen = true;
    Vibrate();
    Show(dailyPanel, true);
}

void WindowManager::CloseDailyPanel() {
    // A call while the panel is closed must stop here; going on would clear the flag under another
    // open panel and could raise the notification question.
    if (!dailyPanel || !dailyPanel->activeInHierarchy()) return;
    ButtonSound();
    isWindowOpen = false;
    Vibrate();
    Show(dailyPanel, false);
    // This comes after the flag is cleared, because ShowNotifPanel sets it again and the game must
    // stay paused behind the question.
    if (!GameMaster::notifAsked) ShowNotifPanel();
}

void WindowManager::ShowNotifPanel() {
    if (GameMaster::notifAsked) return;
    isWindowOpen = true;
    Show(notifPanel, true);
}

void WindowManager::CloseNotifPanel() {
    // The question counts as asked once it is closed, not when it is shown; from then on
    // ShowNotifPanel returns at once.
    GameMaster::notifAsked = true;
    isWindowOpen = false;
    Show(notifPanel, false);
}

void WindowManager::ShowChestPanel() {
    isWindowOpen = true;
    Show(keyPanel, true);
}

void WindowManager::CloseChestPanel() {
    isWindowOpen = false;
    Show(keyPanel, false);
}

// Swaps the developer panel with the static and dynamic panels, taking its direction from what is
// active now. The pause flag is not touched, so the game resumes or stays paused as it was before.
void WindowManager::SwitchToCheat() {
    if (cheatPanel && cheatPanel->activeInHierarchy()) {
        Show(cheatPanel, false);
        Show(staticPanel, true);
        Show(dynamicPanel, true);
    } else {
        Show(cheatPanel, true);
        Show(staticPanel, false);
        Show(dynamicPanel, false);
    }
}

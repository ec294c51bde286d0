/*
 * Loads the real game scene and checks how WindowManager opens and closes panels, by direct calls,
 * by keys and touches, and by clicks on the scene's own buttons. Most behaviour is laid out in
 * tables whose rows name an operation and a panel, with one test body for each table. The usual
 * path is to load, set the play flag, arrange the panels, silence earlier feedback, act, and then
 * compare the panel, the shared isWindowOpen flag, the sounds and the vibrations. The silencing
 * must come after the arranging, since opening a panel can give feedback of its own. GameMaster's
 * fields are shared as well, so a test sets the ones it depends on, above all notifAsked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/vec2.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/android/Vibrator.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "screens/DailyTasks.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "state/GameSceneTest.h"

namespace {

// The real game scene in the menu, with the configuration switches a test asks for.
class Windows : public GameSceneTest {
protected:
    // The configuration and the test-build flag are set before the scene loads, because the scene
    // acts on them as it starts: a test build already has its coins and keys when this returns. It
    // ends silent, so a test may count feedback right after it.
    void Load(bool dailyTask = true, bool keyChest = true, bool testBuild = false) {
        Input::Attach(*engine);
        config = Configure({{"dailyTask", dailyTask ? "true" : "false"},
                            {"keyChest", keyChest ? "true" : "false"},
                            {"findOneTime", "30"}});
        config->isInTest = testBuild;
        LoadGameScene();
        Quiet();
    }

    // Forgets what has sounded and vibrated so far.
    void Quiet() {
        // Inactive objects are searched too, so a source on a hidden object cannot carry its sound
        // into the next check.
        for (AudioSource* s : world().FindObjectsOfType<AudioSource>(true)) s->Stop();
        Vibrator::Default().ClearRecords();
    }
    // The sounds playing now, by object name.
    std::vector<std::string> Sounds() {
        // A source counts only while it plays, so this has to be read soon after the action.
        // Comparing the result with a list of one name also proves that no second source is
        // sounding.
        std::vector<std::string> names;
        for (AudioSource* s : world().FindObjectsOfType<AudioSource>(true))
            if (s->isPlaying()) names.push_back(s->gameObject->name);
        return names;
    }
    // Counts from the last Quiet, which clears the records.
    int Vibrations() { return static_cast<int>(Vibrator::Default().records().size()); }
    // At least one vibration, every one medium.
    bool AllMedium() {
        // The empty case is refused explicitly, because all_of is true for an empty range and
        // silence would otherwise pass.
        const auto r = Vibrator::Default().records();
        return !r.empty() && std::all_of(r.begin(), r.end(), [](const auto& v) {
            return v.timings == std::vector<std::int64_t>{40} && v.amplitudes == std::vector<int>{170};
        });
    }
    // Stricter than AllMedium: exactly one vibration, a single pulse of 40 at amplitude 170. A
    // second identical pulse makes it false.
    bool Medium() {
        const auto r = Vibrator::Default().records();
        return r.size() == 1 && r[0].timings == std::vector<std::int64_t>{40} &&
               r[0].amplitudes == std::vector<int>{170};
    }
    // A null reference reads as inactive, so it can be compared like any hidden panel.
    static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }

    // The frame is needed for the scene to see the key; without it the press would still be
    // waiting when the test checks.
    void Press(KeyCode key) {
        ScriptedInput::KeyPress(key);
        Frames(1);
    }
    // Sets just the flag that the pause and daily panels ask for; the start panel is left as it
    // was.
    void Playing() { level()->isGameStarted = true; }

    // Null until Load has run.
    ABTest_Script* config = nullptr;
};

using Op = void (WindowManager::*)();
using PanelOf = Ref<GameObject> WindowManager::*;

// The fields after the panel are the state expected once the operation has run, not the state
// before it. When vibrates is set, exactly one medium pulse is expected, otherwise none.
struct OpCase {
    const char* name;
    Op op;
    PanelOf panel;
    bool shown;
    bool flag;
    const char* sound;  // "" for none
    bool vibrates;
};
// GoogleTest prints a parameter through this operator in its messages; without it a failing row
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const OpCase& c) {
    return os << c.name;
}

class Operations : public Windows, public ::testing::WithParamInterface<OpCase> {};

TEST_P(Operations, ShowOrHideTheirPanelSetTheFlagAndGiveTheirFeedback) {
    const OpCase& c = GetParam();
    Load();
    // The pause and daily panels refuse to open outside play, so their rows need the flag.
    Playing();
    WindowManager* wm = windows();
    (wm->*(c.panel))->SetActive(!c.shown);
    // The panel and the flag both start as the opposite of what is expected, so an operation that
    // does nothing fails. For ShowExitPanel that means a hidden panel and a cleared flag, both of
    // which must turn true.
    wm->isWindowOpen = !c.flag;
    // With the question unanswered, closing the daily panel would bring up the notification panel
    // and keep the window flag set, and the CloseDailyPanel row would fail.
    GameMaster::notifAsked = true;
    // Only the operation's own feedback counts, not that of a panel made ready for it.
    Quiet();

    (wm->*(c.op))();

    EXPECT_EQ(Active(wm->*(c.panel)), c.shown);
    EXPECT_EQ(wm->isWindowOpen, c.flag);
    // An empty name becomes an empty list, so a silent row demands that nothing plays at all.
    const std::vector<std::string> expected =
        std::string(c.sound).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound};
    EXPECT_EQ(Sounds(), expected);
    if (c.vibrates)
        EXPECT_TRUE(Medium());
    else
        EXPECT_EQ(Vibrations(), 0);
}

// ShowShopPanel has a test of its own further down, where several vibrations are accepted; this
// table would hold it to one.
INSTANTIATE_TEST_SUITE_P(
    Table, Operations,
    ::testing::Values(OpCase{"ShowCompletePanel", &WindowManager::ShowCompletePanel,
                             &WindowManager::levelCompletePanel, true, true, "", false},
                      OpCase{"CloseCompletePanel", &WindowManager::CloseCompletePanel,
                             &WindowManager::levelCompletePanel, false, false, "", false},
                      OpCase{"ShowExitPanel", &WindowManager::ShowExitPanel, &WindowManager::exitPanel, true,
                             true, "buttonSFX", true},
                      OpCase{"CloseExitPanel", &WindowManager::CloseExitPanel, &WindowManager::exitPanel,
                             false, false, "buttonSFX", true},
                      OpCase{"ShowRatePanel", &WindowManager::ShowRatePanel, &WindowManager::ratePanel, true,
                             true, "magnetSFX", false},
                      OpCase{"CloseRatePanel", &WindowManager::CloseRatePanel, &WindowManager::ratePanel,
                             false, false, "", false},
                      OpCase{"CloseShopPanel", &WindowManager::CloseShopPanel, &WindowManager::shopPanel,
                             false, false, "buttonSFX", true},
                      OpCase{"ShowFailePanel", &WindowManager::ShowFailePanel,
                             &WindowManager::levelFailedPanel, true, true, "failedSFX", false},
                      OpCase{"CloseFailedPanel", &WindowManager::CloseFailedPanel,
                             &WindowManager::levelFailedPanel, false, false, "", false},
                      OpCase{"ShowStorePanel", &WindowManager::ShowStorePanel, &WindowManager::storePanel,
                             true, true, "buttonSFX", true},
                      OpCase{"CloseStorePanel", &WindowManager::CloseStorePanel, &WindowManager::storePanel,
                             false, false, "buttonSFX", true},
                      OpCase{"ShowPausePanel", &WindowManager::ShowPausePanel, &WindowManager::pausePanel,
                             true, true, "buttonSFX", true},
                      OpCase{"ClosePausePanel", &WindowManager::ClosePausePanel, &WindowManager::pausePanel,
                             false, false, "buttonSFX", true},
                      OpCase{"ShowDailyPanel", &WindowManager::ShowDailyPanel, &WindowManager::dailyPanel,
                             true, true, "buttonSFX", true},
                      OpCase{"CloseDailyPanel", &WindowManager::CloseDailyPanel, &WindowManager::dailyPanel,
                             false, false, "buttonSFX", true},
                      OpCase{"ShowChestPanel", &WindowManager::ShowChestPanel, &WindowManager::keyPanel, true,
                             true, "", false},
                      OpCase{"CloseChestPanel", &WindowManager::CloseChestPanel, &WindowManager::keyPanel,
                             false, false, "", false},
                      OpCase{"CloseNotifPanel", &WindowManager::CloseNotifPanel, &WindowManager::notifPanel,
                             false, false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// What the back key does: asks whether to quit when no panel pauses play, closes the panel in front
// when it has a way out (the shop and the daily tasks too, before their own controls exist), and leaves
// the level's end, the chest and the time-out to their own controls.
enum class Back { OpensExit, Closes, Nothing };
// The setup is a function because some rows need two calls or a change to GameMaster. The panel is
// null in the OpensExit rows, whose branch does not read it.
struct BackCase {
    const char* name;
    std::function<void(WindowManager&)> before;
    Back does;
    PanelOf panel;      // the panel it closes
    const char* sound;  // "" for none
};
std::ostream& operator<<(std::ostream& os, const BackCase& c) {
    return os << c.name;
}

class BackKey : public Windows, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, AsksToQuitWithNoPanelOpenAndOtherwiseClosesThePanelInFront) {
    const BackCase& c = GetParam();
    Load();
    Playing();
    // Set before the row's own setup runs, so that the NotificationQuestion row can clear it
    // again. For the Daily row it keeps the question from taking the closed panel's place.
    GameMaster::notifAsked = true;
    c.before(*windows());
    // Taken after the setup, so the Nothing branch compares with the state right before the key
    // and not with the state after loading.
    const bool flagBefore = windows()->isWindowOpen;
    const bool exitBefore = windows()->exitPanel->activeSelf();
    // Opening a panel may have sounded already; what is left to hear comes from the key.
    Quiet();
    Press(KeyCode::Escape);
    switch (c.does) {
        case Back::OpensExit:
            EXPECT_TRUE(windows()->exitPanel->activeSelf());
            EXPECT_TRUE(windows()->isWindowOpen);
            break;
        case Back::Closes:
            // Closing the panel in front must not fall through to the quit question within the
            // same press. In the Exit row this means that the panel closes and is not opened again
            // at once.
            EXPECT_FALSE(Active(windows()->*(c.panel)));
            EXPECT_FALSE(windows()->isWindowOpen) << "play goes on";
            EXPECT_FALSE(windows()->exitPanel->activeSelf()) << "no quit question on top";
            break;
        case Back::Nothing:
            EXPECT_TRUE(Active(windows()->*(c.panel)));
            EXPECT_EQ(windows()->exitPanel->activeSelf(), exitBefore);
            EXPECT_EQ(windows()->isWindowOpen, flagBefore);
            break;
    }
    const std::vector<std::string> expected =
        std::string(c.sound).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sound};
    EXPECT_EQ(Sounds(), expected);
}

// The StoreClosedAgain row checks that a panel opened and closed earlier leaves nothing behind:
// the key asks to quit as if it had never been open. QuitQuestionOverTheMenu checks the layering,
// where the quit question goes first although the menu is shown too.
INSTANTIATE_TEST_SUITE_P(Table, BackKey,
                         ::testing::Values(BackCase{"Menu", [](WindowManager& w) { w.ShowStartPanel(); },
                                                    Back::OpensExit, nullptr, "buttonSFX"},
                                           BackCase{"Playing", [](WindowManager& w) { w.CloseStartPanel(); },
                                                    Back::OpensExit, nullptr, "buttonSFX"},
                                           BackCase{"Pause", [](WindowManager& w) { w.ShowPausePanel(); },
                                                    Back::Closes, &WindowManager::pausePanel, "buttonSFX"},
                                           BackCase{"Shop", [](WindowManager& w) { w.ShowShopPanel(); },
                                                    Back::Closes, &WindowManager::shopPanel, "buttonSFX"},
                                           BackCase{"Daily", [](WindowManager& w) { w.ShowDailyPanel(); },
                                                    Back::Closes, &WindowManager::dailyPanel, "buttonSFX"},
                                           BackCase{"Rate", [](WindowManager& w) { w.ShowRatePanel(); },
                                                    Back::Closes, &WindowManager::ratePanel, ""},
                                           BackCase{"Store", [](WindowManager& w) { w.ShowStorePanel(); },
                                                    Back::Closes, &WindowManager::storePanel, "buttonSFX"},
                                           BackCase{"StoreClosedAgain",
                                                    [](WindowManager& w) {
                                                        w.ShowStorePanel();
                                                        w.CloseStorePanel();
                                                    },
                                                    Back::OpensExit, nullptr, "buttonSFX"},
                                           BackCase{"Exit", [](WindowManager& w) { w.ShowExitPanel(); },
                                                    Back::Closes, &WindowManager::exitPanel, "buttonSFX"},
                                           BackCase{"NotificationQuestion",
                                                    [](WindowManager& w) {
                                                        // Undoes the value set by the test body, so the
                                                        // question is still open when its panel is shown.
                                                        GameMaster::notifAsked = false;
                                                        w.ShowNotifPanel();
                                                    },
                                                    Back::Closes, &WindowManager::notifPanel, ""},
                                           BackCase{"QuitQuestionOverTheMenu",
                                                    [](WindowManager& w) {
                                                        w.ShowStartPanel();
                                                        w.ShowExitPanel();
                                                    },
                                                    Back::Closes, &WindowManager::exitPanel, "buttonSFX"},
                                           BackCase{"Complete",
                                                    [](WindowManager& w) { w.ShowCompletePanel(); },
                                                    Back::Nothing, &WindowManager::levelCompletePanel, ""},
                                           BackCase{"Failed", [](WindowManager& w) { w.ShowFailePanel(); },
                                                    Back::Nothing, &WindowManager::levelFailedPanel, ""},
                                           BackCase{"Chest", [](WindowManager& w) { w.ShowChestPanel(); },
                                                    Back::Nothing, &WindowManager::keyPanel, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The developer panel lies over an open pause panel, so two presses are needed, and each may take
// away one layer. The order is developer panel first, then pause panel, and the quit question must
// not appear after either.
TEST_F(Windows, TheBackKeyClosesTheDeveloperPanelBeforeAnythingElse) {
    Load();
    Playing();
    windows()->ShowPausePanel();
    Press(KeyCode::I);
    ASSERT_TRUE(windows()->cheatPanel->activeSelf());
    Press(KeyCode::Escape);
    EXPECT_FALSE(windows()->cheatPanel->activeSelf());
    // Leaving the developer panel has to bring the normal interface back, as SwitchToCheat hides
    // it.
    EXPECT_TRUE(windows()->staticPanel->activeSelf());
    EXPECT_TRUE(windows()->pausePanel->activeSelf()) << "one press, one panel";
    Press(KeyCode::Escape);
    EXPECT_FALSE(windows()->pausePanel->activeSelf());
    EXPECT_FALSE(windows()->exitPanel->activeSelf());
}

// One expected value, opens, covers the panel, the flag, the sound and the vibration: a refused
// call must leave no trace in any of them.
struct GuardCase {
    const char* name;
    bool started;
    bool dailyTask;
    Op op;
    PanelOf panel;
    bool opens;
};
std::ostream& operator<<(std::ostream& os, const GuardCase& c) {
    return os << c.name;
}

class Guards : public Windows, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(Guards, PauseAndDailyOpenOnlyDuringPlayAndDailyOnlyWhenSwitchedOn) {
    const GuardCase& c = GetParam();
    Load(c.dailyTask);
    level()->isGameStarted = c.started;
    // The badge is switched on by hand, so the test can tell a badge cleared by opening the panel
    // from one that was never lit.
    GameObject* badge = controller()->daily->notif.get();
    ASSERT_NE(badge, nullptr);
    badge->SetActive(true);

    (windows()->*(c.op))();

    EXPECT_EQ(Active(windows()->*(c.panel)), c.opens);
    EXPECT_EQ(windows()->isWindowOpen, c.opens);
    EXPECT_EQ(Sounds().empty(), !c.opens);
    EXPECT_EQ(Vibrations(), c.opens ? 1 : 0);
    // The badge is tied to the daily panel alone. It goes dark when that panel opens and stays lit
    // when the call is refused, so the player does not lose the hint.
    if (c.op == &WindowManager::ShowDailyPanel) {
        EXPECT_EQ(badge->activeSelf(), !c.opens);
    }
}

// The daily rows vary one condition at a time: play without the switch and the switch without play
// are both refused, and only the two together open the panel.
INSTANTIATE_TEST_SUITE_P(
    Table, Guards,
    ::testing::Values(GuardCase{"PauseInMenu", false, true, &WindowManager::ShowPausePanel,
                                &WindowManager::pausePanel, false},
                      GuardCase{"PauseInPlay", true, true, &WindowManager::ShowPausePanel,
                                &WindowManager::pausePanel, true},
                      GuardCase{"DailyInMenu", false, true, &WindowManager::ShowDailyPanel,
                                &WindowManager::dailyPanel, false},
                      GuardCase{"DailyInPlay", true, true, &WindowManager::ShowDailyPanel,
                                &WindowManager::dailyPanel, true},
                      GuardCase{"DailyInPlaySwitchedOff", true, false, &WindowManager::ShowDailyPanel,
                                &WindowManager::dailyPanel, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Windows, ClosingTheDailyPanelWhenItIsNotOpenDoesNothingAtAll) {
    Load();
    Playing();
    // Stands for another window that is holding play. A close that cleared the flag without
    // looking at its own panel would let play run on behind that window.
    windows()->isWindowOpen = true;
    // The question is still unanswered here, so a close that went too far would show the
    // notification panel.
    ASSERT_FALSE(GameMaster::notifAsked);
    windows()->CloseDailyPanel();
    EXPECT_TRUE(windows()->isWindowOpen);
    EXPECT_FALSE(windows()->notifPanel->activeSelf());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Vibrations(), 0);
}

// Runs the same open and close twice; the only difference between the two rounds is that the
// question has been dealt with in between.
TEST_F(Windows, TheNotificationQuestionFollowsOnlyTheFirstCloseOfTheDailyPanel) {
    Load();
    Playing();
    windows()->ShowDailyPanel();
    windows()->CloseDailyPanel();
    EXPECT_FALSE(windows()->dailyPanel->activeSelf());
    EXPECT_TRUE(windows()->notifPanel->activeSelf());
    // The flag passes from the daily panel to the question without a gap, so the level does not
    // run in between.
    EXPECT_TRUE(windows()->isWindowOpen) << "play stays paused until the question is answered";
    // The question is the panel in front, so the key must not reach the quit question.
    Press(KeyCode::Escape);
    EXPECT_FALSE(windows()->exitPanel->activeSelf());

    windows()->CloseNotifPanel();
    EXPECT_TRUE(GameMaster::notifAsked);
    EXPECT_FALSE(windows()->isWindowOpen);

    // In the second round the close ends directly in play: no question, and the flag is cleared.
    windows()->ShowDailyPanel();
    windows()->CloseDailyPanel();
    EXPECT_FALSE(windows()->notifPanel->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
}

TEST_F(Windows, OpeningTheShopAlwaysSoundsVibratesAndSavesAsThePauseCloses) {
    Load();
    Playing();
    // The pass without a pause panel runs first, and each pass closes the shop at its end, so the
    // second starts from a closed shop.
    for (bool pauseOpen : {false, true}) {
        SCOPED_TRACE(pauseOpen ? "from the pause panel" : "without a pause panel");
        if (pauseOpen) windows()->ShowPausePanel();
        // Opening the pause panel gives feedback of its own, which must not be taken for the
        // shop's.
        Quiet();
        // A different amount in each pass proves that each opening saves. If the second did not,
        // the record would still hold 1234 where 4321 is expected.
        GameMaster::coin = pauseOpen ? 4321 : 1234;
        windows()->ShowShopPanel();
        EXPECT_EQ(Sounds(), std::vector<std::string>{"buttonSFX"});
        // The pause panel closing, and the shop's page coming in (unless it still is from the last time).
        EXPECT_TRUE(AllMedium());
        // Read back from the stored record, not from memory, so the coins must have been written
        // by the time ShowShopPanel returns.
        EXPECT_EQ(MustRead(kMain).coin, GameMaster::coin);
        EXPECT_FALSE(windows()->pausePanel->activeSelf());
        EXPECT_TRUE(windows()->shopPanel->activeSelf());
        EXPECT_TRUE(windows()->isWindowOpen);
        windows()->CloseShopPanel();
    }
}

// The two switches are independent, so the table runs all four combinations; a button wired to the
// wrong switch would fail in the two mixed ones.
struct SwitchCase {
    bool dailyTask;
    bool keyChest;
};
class Switches : public Windows, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, DailyButtonAndKeyIconsFollowTheirSwitchesWhenPlayStarts) {
    Load(GetParam().dailyTask, GetParam().keyChest);
    windows()->ShowStartPanel();
    // Forced on so that the check further down shows CloseStartPanel clearing it, instead of
    // finding it clear from the start.
    windows()->isWindowOpen = true;
    windows()->CloseStartPanel();
    WindowManager* wm = windows();
    EXPECT_FALSE(wm->startPanel->activeSelf());
    EXPECT_TRUE(wm->topBarInGame->activeSelf());
    // Unlike the rest of the top bar, the progress bar stays hidden as play starts, whatever the
    // switches say.
    EXPECT_FALSE(wm->progressBar->activeSelf());
    EXPECT_TRUE(wm->pauseBtn->activeSelf());
    EXPECT_TRUE(wm->shopBtn->activeSelf());
    EXPECT_EQ(wm->dailyBtn->activeSelf(), GetParam().dailyTask);
    EXPECT_EQ(wm->keysHolder->activeSelf(), GetParam().keyChest);
    EXPECT_FALSE(wm->isWindowOpen);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"buttonSFX"});

    // Going back to the menu must hide the parts that a switch had shown as well as the fixed
    // ones, and hiding what was never shown must do no harm.
    wm->ShowStartPanel();
    for (auto* go : {&wm->topBarInGame, &wm->pauseBtn, &wm->shopBtn, &wm->dailyBtn, &wm->keysHolder})
        EXPECT_FALSE((*go)->activeSelf()) << (*go)->name;
}

INSTANTIATE_TEST_SUITE_P(Table, Switches,
                         ::testing::Values(SwitchCase{true, true}, SwitchCase{false, true},
                                           SwitchCase{true, false}, SwitchCase{false, false}));

// The parameter is the test-build flag, so both tests below run once as a release build and once
// as a test build.
class Builds : public Windows, public ::testing::WithParamInterface<bool> {};

TEST_P(Builds, KeyITogglesTheDeveloperPanelInEveryBuild) {
    Load(true, true, GetParam());
    WindowManager* wm = windows();
    Press(KeyCode::I);
    EXPECT_TRUE(wm->cheatPanel->activeSelf());
    // The developer panel replaces the normal interface rather than lying over it: the static and
    // dynamic panels go off together and come back together.
    EXPECT_FALSE(wm->staticPanel->activeSelf());
    EXPECT_FALSE(wm->dynamicPanel->activeSelf());
    // Three more frames pass without a new press, and the panel must stay as the single press left
    // it.
    Frames(3);
    EXPECT_TRUE(wm->cheatPanel->activeSelf()) << "once per press";
    Press(KeyCode::I);
    EXPECT_FALSE(wm->cheatPanel->activeSelf());
    EXPECT_TRUE(wm->staticPanel->activeSelf());
    EXPECT_TRUE(wm->dynamicPanel->activeSelf());
}

// Both builds run the same touches. The release build must stay closed throughout, while the test
// build opens on the first press of the third finger and closes on the second, so the final check
// is the same for both.
TEST_P(Builds, ThreeFingersToggleTheDeveloperPanelOnlyInATestBuildOncePerPress) {
    const bool testBuild = GetParam();
    Load(true, true, testBuild);
    WindowManager* wm = windows();
    ScriptedInput::TouchBegin(0, {200, 900});
    ScriptedInput::TouchBegin(1, {500, 900});
    Frames(1);
    EXPECT_FALSE(wm->cheatPanel->activeSelf()) << "two fingers";
    ScriptedInput::TouchBegin(2, {800, 900});
    Frames(5);
    EXPECT_EQ(wm->cheatPanel->activeSelf(), testBuild);
    // Only the third finger lifts while the other two stay down. The frame in between lets the
    // scene see two fingers, which makes the next touch a new press.
    ScriptedInput::TouchEnd(2, {800, 900});
    Frames(1);
    ScriptedInput::TouchBegin(2, {800, 900});
    Frames(5);
    EXPECT_FALSE(wm->cheatPanel->activeSelf()) << "a second press of the third finger toggles it back";
}

INSTANTIATE_TEST_SUITE_P(ReleaseAndTest, Builds, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "TestBuild" : "ReleaseBuild");
});

TEST_F(Windows, ATestBuildStartsRichWithThreeKeysAndFullPowerUps) {
    // Main and backup hold the same 50 coins, so the start does not depend on which of them is
    // read. The 99000 below must therefore come from the test build and not from a record.
    WriteRecord(kMain, RecordFrom(0, 50, 2));
    WriteRecord(kBackup, RecordFrom(0, 50, 2));
    Load(true, true, true);
    EXPECT_EQ(GameMaster::coin, 99000);
    EXPECT_EQ(GameMaster::keyCount, 3);
    EXPECT_EQ(GameMaster::handCount, 999);
    EXPECT_EQ(GameMaster::bombCount, 999);
    EXPECT_EQ(GameMaster::magnetCount, 999);
    // The gift of coins is saved too, replacing the 50 in the main record during loading.
    EXPECT_EQ(MustRead(kMain).coin, 99000);
}

// The counterpart of the test above: the same records, but the 50 coins survive and no keys are
// given.
TEST_F(Windows, AReleaseBuildStartsWithTheSavedState) {
    WriteRecord(kMain, RecordFrom(0, 50, 2));
    WriteRecord(kBackup, RecordFrom(0, 50, 2));
    Load();
    EXPECT_EQ(GameMaster::coin, 50);
    EXPECT_EQ(GameMaster::keyCount, 0);
}

TEST_F(Windows, TheFailedPanelOffersTheConfiguredSeconds) {
    Load();
    windows()->ShowFailePanel();
    ASSERT_TRUE(windows()->failedButtonTxt);
    // The number comes from "findOneTime", which Load sets to 30, so changing it there changes
    // this text.
    EXPECT_EQ(windows()->failedButtonTxt->text, "+30 seconds");
}

// Screen point at the middle of an element.
glm::vec2 Centre(const Graphic& g) {
    const auto c = g.ScreenCorners();
    // Corners 0 and 2 lie opposite each other, so half their sum is the middle: (100, 200) and
    // (300, 260) give (200, 230).
    return (c[0] + c[2]) * 0.5f;
}

TEST_F(Windows, ThePointerIsOverTheInterfaceOnTheTopBarButtonsAndNotOverThePlayArea) {
    Load();
    Playing();
    windows()->CloseStartPanel();
    // One frame lets the top bar settle after it is shown, before its screen positions are read.
    Frames(1);
    for (const auto& button : {windows()->pauseBtn, windows()->shopBtn, windows()->dailyBtn}) {
        auto* graphic = button->GetComponent<Graphic>();
        ASSERT_NE(graphic, nullptr) << button->name;
        EXPECT_TRUE(EventSystem::IsPointerOverUIObject(Centre(*graphic))) << button->name;
    }
    Camera* camera = controller()->mainCamera->GetComponent<Camera>();
    // The spots are the middle of the field and two points on opposite sides of it. They are
    // projected with the game's own camera, so this would also fail if an invisible graphic
    // covered the play area and swallowed its taps.
    for (glm::vec3 spot : {glm::vec3(0, 0, 0), glm::vec3(-3, 0, -5), glm::vec3(3, 0, 5)}) {
        const glm::vec3 screen = camera->WorldToScreenPoint(spot);
        EXPECT_FALSE(EventSystem::IsPointerOverUIObject({screen.x, screen.y})) << spot.x << "," << spot.z;
    }
}

// Goes through the event system at a screen position instead of calling Click, so a button that is
// covered by another element or out of place fails here.
TEST_F(Windows, TopBarButtonsOpenTheirPanels) {
    Load();
    // The pause and daily buttons have an effect only during play.
    Playing();
    windows()->CloseStartPanel();
    Frames(1);
    struct {
        Ref<GameObject> button;
        Ref<GameObject> panel;
    } cases[] = {{windows()->pauseBtn, windows()->pausePanel},
                 {windows()->shopBtn, windows()->shopPanel},
                 {windows()->dailyBtn, windows()->dailyPanel}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.button->name);
        const glm::vec2 at = Centre(*c.button->GetComponent<Graphic>());
        EventSystem::Process(at, true, true);
        Frames(1);
        EXPECT_TRUE(c.panel->activeSelf());
        EXPECT_TRUE(windows()->isWindowOpen);
        // The panel is hidden directly and not through its close operation, which would add
        // feedback and, for the daily panel, the notification question. The flag must then be
        // cleared by hand, so the next button starts with nothing open.
        c.panel->SetActive(false);
        windows()->isWindowOpen = false;
        GameMaster::notifAsked = true;
    }
}

}  // namespace

namespace {

// A button of the scene by its object path under the canvas.
Button* ButtonAt(WindowManager& wm, const std::string& path) {
    Transform* t = wm.transform->Find(path);
    return t ? t->gameObject->GetComponent<Button>() : nullptr;
}

// The path does three jobs: it finds the button, names the test and identifies the row in failure
// messages. The second function judges the state after the click and returns true when it is
// right.
struct ControlCase {
    const char* path;
    std::function<void(WindowManager&)> open;
    std::function<bool(WindowManager&)> after;
};
std::ostream& operator<<(std::ostream& os, const ControlCase& c) {
    return os << c.path;
}

class PanelControls : public Windows, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(PanelControls, ReachTheirOperations) {
    Load();
    Playing();
    WindowManager& wm = *windows();
    // The panel is opened first, because the button has to be active together with its parents
    // before it can be clicked.
    GetParam().open(wm);
    Button* button = ButtonAt(wm, GetParam().path);
    // Ends the test before the pointer is used; a wrong path shows up here as a missing button.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->gameObject->activeInHierarchy());
    EXPECT_TRUE(button->Click());
    EXPECT_TRUE(GetParam().after(wm));
}

// Each row goes from a button in the scene to its effect, so it covers the wiring that direct
// calls to WindowManager pass by.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelControls,
    ::testing::Values(
        ControlCase{"PausePanel/Card/ResumeButton", [](WindowManager& w) { w.ShowPausePanel(); },
                    [](WindowManager& w) { return !w.pausePanel->activeSelf() && !w.isWindowOpen; }},
        ControlCase{
            "PausePanel/Card/ShopButton", [](WindowManager& w) { w.ShowPausePanel(); },
            [](WindowManager& w) { return !w.pausePanel->activeSelf() && w.shopPanel->activeSelf(); }},
        ControlCase{"PausePanel/Card/HomeButton", [](WindowManager& w) { w.ShowPausePanel(); },
                    [](WindowManager& w) {
                        // The play flag was set by the test body, so seeing it cleared shows that
                        // the home button really ends the level and does not merely show the menu
                        // over it.
                        return !w.pausePanel->activeSelf() && w.startPanel->activeSelf() &&
                               !LevelController::_Instance->isGameStarted;
                    }},
        ControlCase{"ExitPanel/Card/CancelButton", [](WindowManager& w) { w.ShowExitPanel(); },
                    [](WindowManager& w) { return !w.exitPanel->activeSelf() && !w.isWindowOpen; }},
        ControlCase{"ExitPanel/Card/QuitButton", [](WindowManager& w) { w.ShowExitPanel(); },
                    [](WindowManager&) { return Engine::Current().quitRequested(); }},
        ControlCase{"RatePanel/Card/LaterButton", [](WindowManager& w) { w.ShowRatePanel(); },
                    [](WindowManager& w) { return !w.ratePanel->activeSelf() && !GameMaster::rate; }},
        ControlCase{"RatePanel/Card/RateButton", [](WindowManager& w) { w.ShowRatePanel(); },
                    [](WindowManager& w) { return !w.ratePanel->activeSelf() && GameMaster::rate; }},
        ControlCase{"StorePanel/Card/CloseButton", [](WindowManager& w) { w.ShowStorePanel(); },
                    [](WindowManager& w) { return !w.storePanel->activeSelf() && !w.isWindowOpen; }},
        ControlCase{"NotifPanel/Card/AllowButton", [](WindowManager& w) { w.ShowNotifPanel(); },
                    [](WindowManager& w) {
                        // Both answers close the panel and count as asked; notifAllowed is what
                        // tells them apart, here true and in the next row false.
                        return !w.notifPanel->activeSelf() && GameMaster::notifAsked &&
                               GameMaster::notifAllowed;
                    }},
        ControlCase{"NotifPanel/Card/NotNowButton", [](WindowManager& w) { w.ShowNotifPanel(); },
                    [](WindowManager& w) {
                        return !w.notifPanel->activeSelf() && GameMaster::notifAsked &&
                               !GameMaster::notifAllowed;
                    }},
        ControlCase{
            "CheatPanel/CloseButton", [](WindowManager& w) { w.SwitchToCheat(); },
            [](WindowManager& w) { return !w.cheatPanel->activeSelf() && w.staticPanel->activeSelf(); }},
        ControlCase{"CheatPanel/KeysButton", [](WindowManager& w) { w.SwitchToCheat(); },
                    [](WindowManager&) { return GameMaster::keyCount == 3; }}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so the slashes
        // are replaced: "PausePanel/Card/ShopButton" becomes "PausePanel_Card_ShopButton". Names
        // must also stay unique, so a second row for the same button would clash.
        std::string name = info.param.path;
        for (char& ch : name)
            if (ch == '/') ch = '_';
        return name;
    });

}  // namespace

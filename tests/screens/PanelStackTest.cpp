// The real game scene's panels, stacked as a player meets them: whatever stands in front takes every
// tap on each of its buttons where the button is drawn, and nothing behind it takes one.
#include <gtest/gtest.h>

#include <functional>
#include <glm/vec2.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "screens/ChestPanel.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"

namespace {

using Panel = Ref<GameObject> WindowManager::*;

// One arrangement of open panels. The panels are held as pointers to WindowManager members, so the
// table can be built before a scene exists and is resolved against the live manager inside the
// test. `open` starts from the scene as loaded, with the start panel already up.
struct StackCase {
    const char* name;
    std::function<void(WindowManager&, LevelController&)> open;
    Panel front;                 // where every tap must go
    std::vector<Panel> covered;  // open behind it: no tap reaches them
};
// gtest prints the parameter through this operator, so a failure shows the case name instead of
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const StackCase& c) {
    return os << c.name;
}

struct Screen {
    int width, height;
};

// Runs each stack on each screen size. The parameter is a tuple: index 0 is the stack, which the
// test body reads, and index 1 the screen, which SetUp reads.
class PanelStack : public GameSceneTest, public ::testing::WithParamInterface<std::tuple<StackCase, Screen>> {
protected:
    void SetUp() override {
        Configure({{"dailyTask", "true"}, {"keyChest", "true"}, {"findOneTime", "30"}, {"bonusTime", "30"}});
        // The level and the key count are set before the scene loads, so the panels come up with
        // these values in place.
        GameMaster::level = 6;  // every start panel control works
        GameMaster::keyCount = 3;
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        Frames(1);
        const Screen s = std::get<1>(GetParam());
        // The size goes to the scene's own camera, so it can be set only after the load. The frame
        // that follows lets the layout take it up before positions are read.
        controller()->mainCamera->GetComponent<Camera>()->SetScreenSize(s.width, s.height);
        Frames(1);
        Input::Attach(*engine);
    }

    // The buttons a player can reach on the screen (a shop page slid aside is not on it).
    std::vector<Button*> ButtonsOf(GameObject* panel) {
        // Keeps a button when it is interactable, has a Graphic on its own object and has its
        // centre within the camera's pixel size, edges included. At 1080 wide, a button centred at
        // x = 1620 is left out, while one centred at x = 1070 counts even if part of it hangs over
        // the edge.
        const Camera* cam = controller()->mainCamera->GetComponent<Camera>();
        const glm::vec2 screen(static_cast<float>(cam->pixelWidth), static_cast<float>(cam->pixelHeight));
        std::vector<Button*> out;
        for (Button* b : panel->GetComponentsInChildren<Button>()) {
            // The Graphic is checked before the centre is asked for, so a button with nothing
            // drawn on its own object never gets that far.
            if (!b->interactable || !b->gameObject->GetComponent<Graphic>()) continue;
            const glm::vec2 c = Centre(b);
            if (c.x >= 0 && c.y >= 0 && c.x <= screen.x && c.y <= screen.y) out.push_back(b);
        }
        return out;
    }
    static glm::vec2 Centre(Button* b) { return CentreOf(*b); }
};

TEST_P(PanelStack, TheFrontPanelTakesEveryTapOnItsButtonsAndNothingBehindItTakesOne) {
    // The test opens the stack, then checks it from both sides: the front's buttons must be on top
    // at their own centres, and those behind must not be.
    const StackCase& c = std::get<0>(GetParam());
    WindowManager* wm = windows();
    c.open(*wm, *level());
    // Taps are tested at the buttons' resting places, so the opening animation has to be over
    // first.
    Seconds(1.5);  // popped in and laid out
    GameObject* front = (wm->*(c.front)).get();
    // Being active in the hierarchy also requires active parents, so a front panel under a hidden
    // parent stops the test here, before its buttons are looked up.
    ASSERT_TRUE(front && front->activeInHierarchy());
    for (Button* b : ButtonsOf(front))
        EXPECT_EQ(TopButtonAt(Centre(b)), b) << b->gameObject->name << " is covered where it is drawn";
    for (Panel p : c.covered) {
        // A covered panel has to be open still. If it had been closed, finding no tap on its
        // buttons would prove nothing about the stacking.
        GameObject* behind = (wm->*p).get();
        ASSERT_TRUE(behind && behind->activeInHierarchy()) << behind->name << " stays open behind";
        for (Button* b : ButtonsOf(behind)) {
            // The point is where the hidden button is drawn, so this asks who gets a tap that a
            // player aims at it.
            Button* top = TopButtonAt(Centre(b));
            EXPECT_NE(top, b) << b->gameObject->name << " of " << behind->name << " takes a tap through "
                              << front->name;
            // No button at that point is a pass, since the tap then reaches nobody. A button that
            // does take it must sit below the front panel in the hierarchy: another covered
            // panel's button fails here.
            if (top) {
                EXPECT_TRUE(top->transform->IsChildOf(front->transform)) << top->gameObject->name;
            }
        }
    }
}

// The name becomes part of the gtest test name, so it must be unique and made of letters and
// digits. An empty covered list skips the second half of the test.
const StackCase kStacks[] = {
    {"Menu", [](WindowManager&, LevelController&) {}, &WindowManager::startPanel, {}},
    {"QuitQuestionOverTheMenu",
     [](WindowManager& w, LevelController&) { w.ShowExitPanel(); },
     &WindowManager::exitPanel,
     {&WindowManager::startPanel}},
    {"DeveloperPanelOverTheQuitQuestion",
     [](WindowManager& w, LevelController&) {
         // The developer panel is reached from the quit question, which stays open, so two panels
         // lie behind the front one.
         w.ShowExitPanel();
         w.SwitchToCheat();
     },
     &WindowManager::cheatPanel,
     {&WindowManager::startPanel, &WindowManager::exitPanel}},
    {"Playing",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         // The flag is set by hand in place of a tap on play, so the stack is built without
         // depending on the start panel's button.
         l.isGameStarted = true;
     },
     &WindowManager::topBarInGame,
     {}},
    {"Pause",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         l.isGameStarted = true;
         w.ShowPausePanel();
     },
     &WindowManager::pausePanel,
     {}},
    {"QuitQuestionOverThePause",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         l.isGameStarted = true;
         // Pause comes first and the question second, the order in which a player meets them. The
         // pause panel must stay open beneath.
         w.ShowPausePanel();
         w.ShowExitPanel();
     },
     &WindowManager::exitPanel,
     {&WindowManager::pausePanel}},
    {"Shop",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         l.isGameStarted = true;
         w.ShowShopPanel();
     },
     &WindowManager::shopPanel,
     {}},
    {"DailyTasks",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         l.isGameStarted = true;
         w.ShowDailyPanel();
     },
     &WindowManager::dailyPanel,
     {}},
    {"NotificationQuestionAfterTheDailyTasks",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         l.isGameStarted = true;
         w.ShowDailyPanel();
         // The daily panel is not closed before this call and is listed as covered, so both have
         // to be open together.
         w.ShowNotifPanel();
     },
     &WindowManager::notifPanel,
     {&WindowManager::dailyPanel}},
    {"LevelComplete",
     [](WindowManager& w, LevelController&) {
         w.CloseStartPanel();
         w.ShowCompletePanel();
     },
     &WindowManager::levelCompletePanel,
     {}},
    {"ChestOverTheLevelComplete",
     [](WindowManager& w, LevelController&) {
         w.CloseStartPanel();
         w.ShowCompletePanel();
         w.ShowChestPanel();
     },
     &WindowManager::keyPanel,
     {&WindowManager::levelCompletePanel}},
    {"QuitQuestionOverTheChest",
     [](WindowManager& w, LevelController&) {
         w.CloseStartPanel();
         // The chest is opened without the level-complete panel here, so it is the only panel
         // listed behind the question.
         w.ShowChestPanel();
         w.ShowExitPanel();
     },
     &WindowManager::exitPanel,
     {&WindowManager::keyPanel}},
    {"TimeUp",
     [](WindowManager& w, LevelController& l) {
         w.CloseStartPanel();
         l.isGameStarted = true;
         w.ShowFailePanel();
     },
     &WindowManager::levelFailedPanel,
     {}},
    {"Store",
     [](WindowManager& w, LevelController&) { w.ShowStorePanel(); },
     &WindowManager::storePanel,
     {&WindowManager::startPanel}},
    {"RateOverTheLevelComplete",
     [](WindowManager& w, LevelController&) {
         w.CloseStartPanel();
         w.ShowCompletePanel();
         w.ShowRatePanel();
     },
     &WindowManager::ratePanel,
     {&WindowManager::levelCompletePanel}},
};

// Fifteen stacks on two screen sizes make thirty tests.
INSTANTIATE_TEST_SUITE_P(Stacks, PanelStack,
                         ::testing::Combine(::testing::ValuesIn(kStacks),
                                            ::testing::Values(Screen{1080, 1920}, Screen{1080, 2340})),
                         [](const auto& info) {
                             // Both sizes share a stack's name, so the suffix keeps the test names
                             // apart: Pause at height 1920 stays "Pause", and at 2340 it becomes
                             // "PauseTall".
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param).height > 2000 ? "Tall" : "");
                         });

class QuitQuestion : public GameSceneTest {};

TEST_F(QuitQuestion, ATapOnCancelOverTheMenuOnlyClosesTheQuestion) {
    Configure({{"dailyTask", "true"}, {"findOneTime", "30"}});
    LoadGameScene();
    GameMaster::level = 6;
    // The level was changed after the scene loaded, so the start panel is shown again with level 6
    // in force.
    windows()->ShowStartPanel();
    Input::Attach(*engine);
    ScriptedInput::KeyPress(KeyCode::Escape);
    Frames(1);
    ASSERT_TRUE(windows()->exitPanel->activeSelf());
    Button* cancel = nullptr;
    for (Button* b : windows()->exitPanel->GetComponentsInChildren<Button>())
        if (b->gameObject->name == "CancelButton") cancel = b;
    ASSERT_NE(cancel, nullptr);
    // The point is taken once, before the press. The release goes to the same spot, where the menu
    // lies beneath, so a tap that leaked through would show up as a started level.
    const glm::vec2 at = CentreOf(*cancel);
    EventSystem::Process(at, true, false);
    // A frame runs between press and release, as with a real finger, so the two arrive as separate
    // events.
    Frames(1);
    EventSystem::Process(at, false, true);
    Frames(1);
    EXPECT_FALSE(windows()->exitPanel->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
    EXPECT_FALSE(level()->isGameStarted) << "no level started behind the question";
    EXPECT_FALSE(level()->findOne);
    EXPECT_TRUE(windows()->startPanel->activeSelf());
}

}  // namespace

/*
 * Drives the game controller inside a running scene and checks money, keys, gifts, the stand, the
 * choice of the next level, the camera and the reset. Apart from ScreenFit, each test enters
 * through LoadGameScene, puts GameMaster's static fields into the state it needs, calls the
 * controller, and then reads the same fields, the panels and often the main save file. Because
 * that state is static and shared, a controller call is judged by what it leaves there, and
 * comparing the file shows whether the call saved. Calls such as ShowStand, CloseStand and
 * ShowMainGame lead into one another, so the menu flag and the key and gift counts set beforehand
 * decide which screen comes next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/vec2.hpp>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "GameSceneTest.h"
#include "platform/anim/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/files/SaveWriter.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "powerups/InGameKeyHolder.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "screens/CompletePanel.h"
#include "screens/ShopScript.h"
#include "screens/StartPanelScript.h"
#include "services/ABTest_Script.h"
#include "state/StandScript.h"

namespace {
// The object must carry a RectTransform, as UI objects do; for a plain Transform the cast gives
// null, which is dereferenced here.
glm::vec2 Anchored(const Ref<GameObject>& go) {
    return dynamic_cast<RectTransform*>(go->transform)->anchoredPosition();
}
}  // namespace

// The screen size is the input; the other numbers are the expected camera and canvas values, and
// tallLayout tells whether the bars move from their authored places.
struct FitCase {
    const char* name;
    int width, height;
    float fieldOfView;
    float match;
    bool tallLayout;
};
// GoogleTest finds this overload through the argument's namespace and prints the case by name
// instead of as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenFit : public GameSceneTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(ScreenFit, FieldOfViewMatchAndTallLayout) {
    const FitCase& c = GetParam();
    GameMaster::level = 2;
    StartGameMaster();
    // The scenes must be registered before LoadScene can find one by its name.
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene("Game_Invert");
    Frames(1);  // built and awoken; Start comes with the next frame
    auto* camera = controller()->mainCamera->GetComponent<Camera>();
    // The size has to be set between the two frames: the objects exist by now, but the fit is not
    // made until the next frame.
    camera->SetScreenSize(c.width, c.height);
    // Other screens keep the places the scene gives them.
    const glm::vec2 authoredTop = Anchored(windows()->topBarInGame);
    // Both authored places are read before the fit, since afterwards a tall screen would show the
    // moved ones.
    const glm::vec2 authoredBonus = Anchored(windows()->bonusTextInGame);
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fieldOfView, c.fieldOfView);
    EXPECT_FLOAT_EQ(windows()->gameObject->GetComponent<CanvasScaler>()->matchWidthOrHeight, c.match);
    const glm::vec2 top = c.tallLayout ? glm::vec2(0, -50) : authoredTop;
    const glm::vec2 bonus = c.tallLayout ? glm::vec2(0, 31) : authoredBonus;
    EXPECT_EQ(Anchored(windows()->topBarInGame), top);
    EXPECT_EQ(Anchored(windows()->cheatBarInGame), top);
    EXPECT_EQ(Anchored(windows()->bonusTextInGame), bonus);
}

// The width divided by the height decides. 900/1950 is about 0.46 and gets the tall layout, while
// 9/17, about 0.53, does not. 29/40 is exactly 0.725 and already takes the match of 0.25 that 3:4
// gets, whereas 9:16, about 0.56, keeps 0.5. The two "Exactly" rows pin down which side a boundary
// ratio belongs to.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenFit,
                         ::testing::Values(FitCase{"Tall9x19", 900, 1950, 48, 0.38f, true},
                                           FitCase{"Exactly9x17", 9, 17, 39, 0.5f, false},
                                           FitCase{"Phone9x16", 1080, 1920, 39, 0.5f, false},
                                           FitCase{"Exactly0725", 29, 40, 39, 0.25f, false},
                                           FitCase{"Tablet3x4", 1536, 2048, 39, 0.25f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using Economy = GameSceneTest;

// 30 - 50 would be -20; the balance stops at 0, and the file is read after both calls to show that
// each saves by itself.
TEST_F(Economy, SpendingPastTheBalanceFloorsAtZeroAndSaves) {
    LoadGameScene();
    controller()->AddMoney(30);
    EXPECT_EQ(MustRead(kMain).coin, 30);
    controller()->SpendMoney(50);
    EXPECT_EQ(GameMaster::coin, 0);
    EXPECT_EQ(MustRead(kMain).coin, 0);
    EXPECT_EQ(windows()->startPanel->GetComponent<StartPanelScript>()->moneyTxt->text, "$0");
}

// The floor belongs to spending alone: -5 + 2 stays at -3, and -3 + 1203 then gives the 1200 that
// both panels must show.
TEST_F(Economy, AddMoneyHasNoFloorAndRefreshesBothTexts) {
    LoadGameScene();
    GameMaster::coin = -5;
    controller()->AddMoney(2);
    EXPECT_EQ(GameMaster::coin, -3);
    controller()->AddMoney(1203);
    EXPECT_EQ(windows()->startPanel->GetComponent<StartPanelScript>()->moneyTxt->text, "$1200");
    EXPECT_EQ(windows()->shopPanel->GetComponent<ShopScript>()->moneyTxt->text, "$1200");
}

TEST_F(Economy, KeysCapAtThreeWithoutSaving) {
    LoadGameScene();
    // The result is the sum capped at 3, so 2 + 2 gives 3 and not 4.
    struct {
        int held, add, expected;
    } cases[] = {{0, 1, 1}, {2, 1, 3}, {2, 2, 3}, {3, 1, 3}, {0, 3, 3}};
    for (const auto& c : cases) {
        GameMaster::keyCount = c.held;
        // The file is read again in each round and compared byte for byte, so any save made by
        // AddKey would show, unless it wrote identical bytes.
        const auto before = *DataFolder::Read(kMain);
        controller()->AddKey(c.add);
        EXPECT_EQ(GameMaster::keyCount, c.expected) << c.held << " + " << c.add;
        EXPECT_EQ(*DataFolder::Read(kMain), before);
    }
}

TEST_F(Economy, KeyCheatFillsTheKeysAndShowsTheIcons) {
    LoadGameScene();
    controller()->KeyCheat();
    EXPECT_EQ(GameMaster::keyCount, 3);
    auto* holder = windows()->keysHolder->GetComponent<InGameKeyHolder>();
    for (const auto& key : holder->keys) EXPECT_TRUE(key->activeSelf());
}

// The top bar stays over the chest and the stand that follows it: each key spent leaves it at once.
TEST_F(Economy, EveryKeySpentAtTheChestLeavesTheTopBar) {
    LoadGameScene();
    controller()->KeyCheat();
    windows()->ShowChestPanel();
    Seconds(1.5);
    auto* holder = windows()->keysHolder->GetComponent<InGameKeyHolder>();
    auto* chest = windows()->keyPanel->GetComponent<ChestPanel>();
    for (int spent = 1; spent <= 3; ++spent) {
        // Indices 1 to 3 open a different chest for each key; the chest at index 0 is left alone.
        chest->chests[static_cast<size_t>(spent)]->GetComponent<ChestUI>()->OpenChest();
        EXPECT_EQ(GameMaster::keyCount, 3 - spent);
        int gold = 0;
        // No frame runs between OpenChest and this count, so the icons must change within the call
        // itself and not in a later update.
        for (const auto& key : holder->keys) gold += key->activeSelf();
        EXPECT_EQ(gold, 3 - spent) << spent << " keys spent";
    }
}

TEST_F(Economy, GiftThresholdGrowsByFiveUpToForty) {
    LoadGameScene();
    // The threshold is 10 + 5 * gifts, capped at 40: three gifts give 25, six reach 40 and the
    // seventh adds nothing.
    const int expected[] = {10, 15, 20, 25, 30, 35, 40, 40, 40, 40};
    for (int gifts = 0; gifts < 10; ++gifts) {
        GameMaster::giftCount = gifts;
        EXPECT_EQ(controller()->MaxGiftBoxCount(), expected[gifts]) << gifts << " gifts claimed";
    }
}

// Sums of the economy at the ends of int: a save may carry INT_MAX coins, and signed overflow is
// undefined (it saved -2147481209).
struct LimitCase {
    const char* name;
    int coin, keys, gifts;
    // Holds the controller calls under test, so that one test body serves adding, spending, keys
    // and claims alike.
    std::function<void(GameController&)> act;
    int expectedCoin, expectedKeys, expectedThreshold;
};
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}
class EconomyLimits : public GameSceneTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(EconomyLimits, SumsStopAtTheLimit) {
    const LimitCase& c = GetParam();
    LoadGameScene();
    // The fields are written directly, past the controller's own caps, just as a loaded save could
    // fill them.
    GameMaster::coin = c.coin;
    GameMaster::keyCount = c.keys;
    GameMaster::giftCount = c.gifts;
    c.act(*controller());
    EXPECT_EQ(GameMaster::coin, c.expectedCoin);
    EXPECT_EQ(MustRead(kMain).coin, c.expectedCoin);
    EXPECT_EQ(GameMaster::keyCount, c.expectedKeys);
    EXPECT_EQ(controller()->MaxGiftBoxCount(), c.expectedThreshold);
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
// The rows choose operands whose plain int result would not fit. SpendMoney(kMin) from 100 means
// 100 + 2147483648, which is above the maximum and must stop there. In ThresholdPastTheWrap, kMax
// / 5 + 1 is 429496730, and five times that is 2147483650, three past the maximum; a wrapped
// product would be negative and slip under the cap of 40. AddMoney(0) leaves the balance as it is
// but still saves, which the check on the file relies on.
INSTANTIATE_TEST_SUITE_P(
    Cases, EconomyLimits,
    ::testing::Values(
        LimitCase{"AddToTheLimit", kMax, 0, 0, [](GameController& g) { g.AddMoney(2439); }, kMax, 0, 10},
        LimitCase{"AddTheLimitTwice", kMax - 5, 0, 0, [](GameController& g) { g.AddMoney(kMax); }, kMax, 0,
                  10},
        LimitCase{"SpendTheLowestInt", 100, 0, 0, [](GameController& g) { g.SpendMoney(kMin); }, kMax, 0, 10},
        LimitCase{"SpendTheLimit", kMax, 0, 0, [](GameController& g) { g.SpendMoney(kMax); }, 0, 0, 10},
        LimitCase{"SpendFromZero", 0, 0, 0, [](GameController& g) { g.SpendMoney(kMax); }, 0, 0, 10},
        LimitCase{"KeysByTheLimit", 0, 2, 0, [](GameController& g) { g.AddKey(kMax); }, 0, 3, 10},
        LimitCase{"ThresholdOfEndlessGifts", 0, 0, kMax, [](GameController& g) { g.AddMoney(0); }, 0, 0, 40},
        LimitCase{"ThresholdPastTheWrap", 0, 0, kMax / 5 + 1, [](GameController& g) { g.AddMoney(0); }, 0, 0,
                  40},
        LimitCase{"ClaimAtTheLimit", 0, 0, kMax,
                  [](GameController& g) {
                      // The claim count is already at the maximum, so counting one more must not
                      // wrap and pull the threshold below 40.
                      g.GiftClaimed();
                      g.AddMoney(0);
                  },
                  0, 0, 40}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Economy, TheTripledPayoutStopsAtTheLimit) {
    LoadGameScene();
    GameMaster::coin = 10;
    // kMax / 2 is 1073741823. Tripled it passes the maximum, but added once to 10 coins it would
    // not, so a balance of kMax proves that the tripled sum was paid.
    GameMaster::sessionCoin = kMax / 2;
    // The panel must be shown before its text is read, and the text has to be capped like the
    // payout.
    windows()->ShowCompletePanel();
    auto* panel = windows()->levelCompletePanel->GetComponent<CompletePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->x3Txt->text, "$" + std::to_string(kMax));
    panel->GetMoney(true);
    EXPECT_EQ(GameMaster::coin, kMax);
    // The session's coins are cleared by the payout, so they cannot be paid a second time from
    // this field.
    EXPECT_EQ(GameMaster::sessionCoin, 0);
}

// What ShowStand leads to, for each combination of gift readiness, keys and find-one.
struct StandCase {
    const char* name;
    // With no gift claimed yet the threshold is 10, so 9 is one short and 10 is ready.
    int giftBoxCount;
    int owned;  // of 4 gift templates
    int keys;
    bool findOne;
    // The expected outcome; exactly one of the four is true in each row, because ShowStand leads
    // to a single place.
    bool stand, chest, startPanel, levelStarted;
};
void PrintTo(const StandCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowStand : public GameSceneTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(ShowStand, LeadsToTheRightScreen) {
    const StandCase& c = GetParam();
    LoadGameScene();
    GameMaster::giftBoxCount = c.giftBoxCount;
    GameMaster::specialOwn = nrbf::List<int>{};
    // Owns the templates 0 up to owned - 1; with 4 owned there is none left to give.
    for (int i = 0; i < c.owned; ++i) GameMaster::specialOwn.Add(i);
    GameMaster::keyCount = c.keys;
    level()->findOne = c.findOne;
    // Cleared because ShowMainGame stays on the start panel while the menu flag is set, which
    // would hide the next-level outcome.
    level()->inMenu = false;
    // Shown first so that the last check proves ShowStand closes it on all the paths.
    windows()->levelCompletePanel->SetActive(true);
    controller()->ShowStand();
    EXPECT_EQ(standShown(), c.stand);
    // The stand has its own camera, so the main camera must be off exactly while the stand is
    // shown.
    EXPECT_EQ(!controller()->mainCamera->activeSelf(), c.stand);
    EXPECT_EQ(windows()->keyPanel->activeSelf(), c.chest);
    EXPECT_EQ(windows()->startPanel->activeSelf(), c.startPanel);
    EXPECT_EQ(level()->isGameStarted, c.levelStarted);
    EXPECT_FALSE(windows()->levelCompletePanel->activeSelf());
}

// The rows fix an order of precedence: three keys lead to the chest even when a gift is ready, a
// ready gift comes before find-one, and what remains is the start panel for find-one or the next
// level. A count of 40 meets even the highest threshold, so the row with all gifts owned shows
// that ownership alone keeps the stand away.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowStand,
    ::testing::Values(StandCase{"GiftReady", 10, 0, 0, false, true, false, false, false},
                      StandCase{"GiftReadyThreeKeysChestFirst", 10, 0, 3, false, false, true, false, false},
                      StandCase{"AllGiftsOwnedNeverShowsTheStand", 40, 4, 0, false, false, false, false,
                                true},
                      StandCase{"NoGiftNextLevel", 9, 0, 0, false, false, false, false, true},
                      StandCase{"NoGiftThreeKeysChest", 9, 0, 3, false, false, true, false, false},
                      StandCase{"FindOneBackToStartPanel", 0, 0, 0, true, false, false, true, false},
                      StandCase{"FindOneWithGiftShowsTheStand", 10, 0, 0, true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using Stand = GameSceneTest;

TEST_F(Stand, ChestBeforeStandThenTheStandOnceTheKeysAreSpent) {
    LoadGameScene();
    GameMaster::giftBoxCount = 10;
    GameMaster::keyCount = 3;
    // Both conditions hold here, and the chest must win without losing the gift: the count stays
    // at 10 for the second call.
    controller()->ShowStand();
    EXPECT_TRUE(windows()->keyPanel->activeSelf());
    EXPECT_FALSE(standShown());
    GameMaster::keyCount = 0;  // the chest spends them; closing it calls ShowStand again
    controller()->ShowStand();
    EXPECT_FALSE(windows()->keyPanel->activeSelf());
    EXPECT_TRUE(standShown());
}

TEST_F(Stand, ShowingTheStandPutsTheCurrentGiftOnIt) {
    LoadGameScene();
    GameMaster::giftBoxCount = 10;
    GameMaster::currentSpecialIterator = 2;
    // The capture starts before the call so that it catches what ShowStand logs.
    LogCapture log;
    controller()->ShowStand();
    auto* stand = controller()->standCamera->GetComponentInChildren<StandScript>();
    ASSERT_NE(stand, nullptr);
    // The mesh on the stand must belong to gift 2, the index set above, and not to the first
    // template.
    EXPECT_EQ(stand->filter->sharedMesh, FakeMesh(2));
    EXPECT_TRUE(log.Contains("2"));
}

TEST_F(Stand, SkippingTheStandResetsTheCountAndDrawsAnotherGift) {
    LoadGameScene();
    // A fixed seed makes the draw repeatable.
    Random::InitState(7);
    GameMaster::giftBoxCount = 10;
    GameMaster::specialOwn = nrbf::List<int>{1};
    GameMaster::currentSpecialIterator = 0;
    level()->inMenu = false;  // a level was just played
    controller()->ShowStand();
    ASSERT_TRUE(standShown());
    controller()->CloseStand();
    EXPECT_EQ(GameMaster::giftBoxCount, 0);
    // Gift 1 is owned, so the draw is among 0, 2 and 3. The skipped gift 0 may come up again,
    // which is why the checks rule out just 1 and values outside 0 to 3.
    EXPECT_NE(GameMaster::currentSpecialIterator, 1);
    EXPECT_GE(GameMaster::currentSpecialIterator, 0);
    EXPECT_LT(GameMaster::currentSpecialIterator, 4);
    // Skipping is not claiming: nothing joins the owned gifts, and giftCount stays at 0, so the
    // next threshold does not grow.
    EXPECT_EQ(GameMaster::specialOwn, nrbf::List<int>{1});
    EXPECT_EQ(GameMaster::giftCount, 0);
    EXPECT_FALSE(standShown());
    EXPECT_TRUE(controller()->mainCamera->activeSelf());
    EXPECT_TRUE(level()->isGameStarted);
    // The save must come after both the reset and the draw; otherwise the next start would offer
    // the old gift or show the stand again.
    EXPECT_EQ(MustRead(kMain).giftBoxCount, 0);
    EXPECT_EQ(MustRead(kMain).currentSpecialIterator, GameMaster::currentSpecialIterator);
}

TEST_F(Stand, DrawIsUniformOverTheGiftsNotOwned) {
    LoadGameScene();
    Random::InitState(11);
    GameMaster::specialOwn = nrbf::List<int>{0, 2};
    int seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        // CloseStand is called without a stand on screen, simply because it makes the draw.
        controller()->CloseStand();
        ++seen[GameMaster::currentSpecialIterator];
    }
    EXPECT_EQ(seen[0] + seen[2], 0);
    // Two gifts share 200 draws, about 100 each with a standard deviation near 7, so 70 lies more
    // than four deviations below the mean and still exposes a lopsided draw.
    EXPECT_GT(seen[1], 70);
    EXPECT_GT(seen[3], 70);
}

TEST_F(Stand, ClaimingPutsTheGiftFirstAndPlaysCollect) {
    LoadGameScene();
    GameMaster::specialOwn = nrbf::List<int>{3};
    GameMaster::currentSpecialIterator = 1;
    // Taken before the claim, to show below that GiftClaimed changes memory and leaves the file
    // alone.
    const auto saved = *DataFolder::Read(kMain);
    controller()->GiftClaimed();
    // The order matters: the new gift goes in front of the older one, so {3} becomes {1, 3}.
    EXPECT_EQ(GameMaster::specialOwn, (nrbf::List<int>{1, 3}));
    EXPECT_EQ(GameMaster::giftCount, 1);
    EXPECT_EQ(controller()->standCamera->GetComponent<Animator>()->currentState, "Collect");
    EXPECT_EQ(*DataFolder::Read(kMain), saved) << "the save follows in CloseStand";
    controller()->CloseStand();
    // With 1 and 3 owned, 0 and 2 are left, so the gift just claimed cannot be offered again.
    EXPECT_TRUE(GameMaster::currentSpecialIterator == 0 || GameMaster::currentSpecialIterator == 2);
}

TEST_F(Stand, WithEveryGiftOwnedTheNextGiftKeepsItsValue) {
    LoadGameScene();
    GameMaster::specialOwn = nrbf::List<int>{3, 2, 1, 0};
    GameMaster::currentSpecialIterator = 2;
    EXPECT_FALSE(controller()->IsSpecialRemains());
    // With no gift left there is nothing to draw from, so CloseStand must leave the index at 2.
    controller()->CloseStand();
    EXPECT_EQ(GameMaster::currentSpecialIterator, 2);
}

using NextLevel = GameSceneTest;

TEST_F(NextLevel, FindOneGoesBackToTheStartPanelAndClearsTheMode) {
    LoadGameScene();
    // Leaving the menu and hiding the start panel first makes find-one the sole reason for the
    // panel to come back.
    level()->inMenu = false;
    level()->findOne = true;
    windows()->startPanel->SetActive(false);
    controller()->ShowMainGame(false);
    EXPECT_TRUE(windows()->startPanel->activeSelf());
    EXPECT_FALSE(level()->findOne);
    EXPECT_FALSE(level()->isGameStarted);
}

TEST_F(NextLevel, ChoosesJuiceThenBonusThenMain) {
    LoadGameScene();
    Configure({{"juiceLevel", "True"}});
    // Neighbouring rows isolate one input: Main and Bonus differ just in the level, 3 against 4,
    // and JuiceAfterBonus and JuiceDone just in fruitDone, which by itself turns the juice level
    // off.
    struct {
        const char* name;
        int level, bonusLevelCount;
        bool haveFruit, fruitDone;
        bool juice, bonus;
    } cases[] = {
        {"Main", 3, 2, false, false, false, false},
        {"Bonus", 4, 2, false, false, false, true},
        {"JuiceAtFive", 5, 0, true, false, true, false},
        {"JuiceAfterBonus", 6, 1, true, false, true, false},
        {"JuiceDone", 6, 1, true, true, false, false},
        {"BonusBeatsNoFruit", 7, 2, false, false, false, true},
    };
    for (const auto& c : cases) {
        GameMaster::level = c.level;
        GameMaster::bonusLevelCount = c.bonusLevelCount;
        GameMaster::haveFruitInNext = c.haveFruit;
        GameMaster::fruitIsDone = c.fruitDone;
        // Set again in each round, since ShowMainGame starts no level from the menu.
        level()->inMenu = false;
        controller()->ShowMainGame(false);
        EXPECT_EQ(level()->juiceLevel, c.juice) << c.name;
        EXPECT_EQ(level()->bonusLevel, c.bonus) << c.name;
        EXPECT_TRUE(level()->isGameStarted) << c.name;
        Frames(1);
    }
}

TEST_F(NextLevel, NoJuiceWhileTheJuiceSwitchIsOff) {
    LoadGameScene();
    // Level 5 with fruit waiting gives a juice level in the JuiceAtFive row above, so here the
    // switch is what refuses it.
    Configure({{"juiceLevel", "false"}});
    GameMaster::level = 5;
    GameMaster::haveFruitInNext = true;
    GameMaster::fruitIsDone = false;
    EXPECT_FALSE(controller()->IsNextLevelJuice(0));
}

TEST_F(NextLevel, FromTheMenuShowMainGameStaysOnTheStartPanel) {
    LoadGameScene();
    // A plain LoadGameScene leaves the player in the menu; the test means nothing without that.
    ASSERT_TRUE(level()->inMenu);
    controller()->ShowMainGame(false);
    EXPECT_TRUE(windows()->startPanel->activeSelf());
    EXPECT_FALSE(level()->isGameStarted);
}

TEST_F(NextLevel, FirstLevelStartsAtOnceAndLeavesTheMenu) {
    // With these arguments the level is already running when the load returns, without any call to
    // ShowMainGame.
    LoadGameScene(4, 1);
    EXPECT_TRUE(level()->isGameStarted);
    EXPECT_FALSE(windows()->startPanel->activeSelf());
    // The menu flag is checked one frame after the start, not at once.
    Frames(1);
    EXPECT_FALSE(level()->inMenu);
}

using Controller = GameSceneTest;

TEST_F(Controller, ShakePunchesTheCameraAndReturnsIt) {
    LoadGameScene();
    Transform* cam = controller()->mainCamera->transform;
    // A position away from the origin makes it visible that Shake puts the camera back to zero
    // before it moves it.
    cam->SetLocalPosition({1, 2, 3});
    controller()->Shake();
    EXPECT_EQ(cam->localPosition(), glm::vec3(0, 0, 0));
    Seconds(0.3);
    // Part way through, the camera is displaced along z while x stays put.
    EXPECT_NE(cam->localPosition().z, 0.0f);
    EXPECT_EQ(cam->localPosition().x, 0.0f);
    Seconds(2);
    // The tolerance allows for rounding in the animation's last step.
    EXPECT_NEAR(cam->localPosition().z, 0.0f, 1e-5f);
}

TEST_F(Controller, HoldsTheFrameRateAtSixtyWithoutVsync) {
    // Set before the load, because switching vsync off is expected to happen while the scene
    // loads.
    Time::vSyncCount = 1;
    LoadGameScene();
    EXPECT_EQ(Time::vSyncCount, 0);
    // Sixty acts as a floor checked each frame: 30 is raised to 60, while 120 further down is left
    // as it is.
    Time::targetFrameRate = 30;
    Frames(1);
    EXPECT_EQ(Time::targetFrameRate, 60);
    Time::targetFrameRate = 120;
    Frames(1);
    EXPECT_EQ(Time::targetFrameRate, 120);
}

TEST_F(Controller, MainCameraSitsUnderARigAndIsTaggedMain) {
    LoadGameScene();
    GameObject* cam = controller()->mainCamera.get();
    EXPECT_EQ(cam->tag, "MainCamera");
    ASSERT_NE(cam->transform->parent(), nullptr);
    // The rig holds the camera's place in the scene, so a local position of zero is its rest, the
    // one Shake returns it to.
    EXPECT_EQ(cam->transform->localPosition(), glm::vec3(0));
    EXPECT_EQ(Camera::main(), cam->GetComponent<Camera>());
    EXPECT_FALSE(controller()->standCamera->activeSelf());
}

TEST_F(Controller, ResetTheGameLeavesANewPlayerAndQuits) {
    LoadGameScene();
    GameMaster::coin = 900;
    GameMaster::level = 14;
    GameMaster::specialOwn = nrbf::List<int>{2, 0};
    // Writes the old progress to disk, so that the reset has something real to delete.
    GameMaster::_Instance->Save();
    controller()->ResetTheGame();
    // Checked before any further frame, because the scene loaded next may create the files anew.
    EXPECT_FALSE(DataFolder::Exists(kMain));
    EXPECT_FALSE(DataFolder::Exists(kBackup));
    engine->Frame(1.0f / 60);  // the quit request stops RunFrames; the scene load still lands this frame
    EXPECT_TRUE(engine->quitRequested());
    // Whatever the first scene writes on its way out is a new player's state, never the old progress.
    for (const char* name : {kMain, kBackup}) {
        // Either file may be absent after the quit; just those that exist are held to a new
        // player's values.
        if (!DataFolder::Exists(name)) continue;
        const PlayerData d = MustRead(name);
        EXPECT_EQ(d.coin, 0) << name;
        EXPECT_EQ(d.level, 1) << name;
        EXPECT_EQ(d.specialOwn.Count(), 0) << name;
    }
    EXPECT_EQ(engine->scenes().activeSceneName(), "Loading");
}

TEST_F(Controller, AResetThatCannotDeleteTheFilesSaysSo) {
    LoadGameScene();
    GameMaster::level = 14;
    GameMaster::_Instance->Save();
    // Pending writes must finish before the folder turns read-only, or the level 14 expected below
    // might not be in the file.
    SaveWriter::Wait();
    LogCapture log;
    DataFolder::SimulateReadOnly(true);
    controller()->ResetTheGame();
    // Lifted right after the call, so that the simulated state covers the reset alone and does not
    // carry over into later file work.
    DataFolder::SimulateReadOnly(false);
    EXPECT_TRUE(log.Contains("The game was not reset: its files could not be deleted"));
    EXPECT_EQ(MustRead(kMain).level, 14) << "what the next start will find";
}

// Every way a rewarded ad can end, against the SDK stand-in and its thread: how often the reward is paid,
// what analytics records, and that the game runs again at time scale 2 within a second of the ad leaving
// the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AdsTest.h"
#include "platform/input/ScriptedInput.h"

namespace {
using Strings = std::vector<std::string>;

struct Outcome {
    const char* name;
    const char* settings;
    // How the viewer leaves: at the close control once it comes, or early, one second before the end.
    bool closeEarly = false;
    // After the ad has left the screen the player collects the plain payout at once.
    bool collectAtOnce = false;
    int tripled = 0;  // rewards of the tripled payout
    int plain = 0;    // plain payouts
    Strings events;
    const char* logged = "";  // a line the log must hold
};

const Outcome kOutcomes[] = {
    {"watched to the end",
     "",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"},
     "verify:True amount:1 name:rewarded"},
    {"verdict false", "verify=false", false, false, 0, 0, {}, "verify:False amount:1 name:rewarded"},
    {"no verdict", "verify=none", false, false, 0, 0, {}, "Rewarded Close event received"},
    {"verdict after the close",
     "verifyAfterClose=true",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"}},
    {"close reported twice",
     "close=twice",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"},
     "rewardVideoAd close reported again; ignored"},
    {"no close ever",
     "close=never",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"},
     "The rewarded ad left the screen without a close report; it counts as closed"},
    {"no close and no verdict",
     "close=never,verify=none",
     false,
     false,
     0,
     0,
     {},
     "The rewarded ad left the screen without a close report; it counts as closed"},
    {"closed early", "duration=3", true, false, 0, 0, {}, "rewardVideoAd close"},
    {"verdict after the panel paid",
     "verifyAfterClose=true",
     false,
     true,
     0,
     1,
     {"AllRewardsCount", "RV_CMoney"},
     "The tripled payout arrived after the level-complete panel closed; nothing is paid"},
    {"the show fails", "showFails=true", false, false, 0, 0, {}, "rewardVideoAd error"},
};

class RewardedOutcomes : public AdsTest {};
}  // namespace

TEST_F(RewardedOutcomes, EachEndingPaysAsItShouldAndTheGameRunsAgainWithinASecond) {
    constexpr int kPayout = 100;
    for (const Outcome& c : kOutcomes) {
        SCOPED_TRACE(c.name);
        Use(c.settings);
        ASSERT_TRUE(ReadyToShow());
        const size_t eventsBefore = Events().size();
        const size_t requestsBefore = sdk->Requests().size();
        LogCapture log;
        GameMaster::sessionCoin = kPayout;
        const int coinsBefore = GameMaster::coin;
        windows->ShowCompletePanel();
        Frames(1);
        ASSERT_TRUE(Click(panels.complete.triple));

        // The game stands still while the ad shows; the ad leaves the screen at the viewer's close.
        const double asked = Now();
        double shown = -1, left = -1;
        const double length = sdk->settings().duration;
        while (Now() - asked < length + 3) {
            Frames(1);
            const AdScreen screen = sdk->Screen();
            if (screen.showing()) {
                if (shown < 0) shown = Now();
                // A verdict before the close restores the time scale already.
                if (!screen.closable) {
                    EXPECT_EQ(Time::timeScale, 0.0f);
                }
                if (screen.closable || (c.closeEarly && Now() - shown >= length - 1)) sdk->CloseAd();
            } else if (left < 0 && (shown >= 0 || Now() - asked > 0.2)) {
                left = Now();
                if (c.collectAtOnce) Click(panels.complete.collect);
            }
            if (left >= 0 && Time::timeScale == 2.0f) break;
        }
        ASSERT_GE(left, 0);
        EXPECT_EQ(Time::timeScale, 2.0f);
        EXPECT_LE(Now() - left, 1.0) << "the game stood still after the ad had gone";
        Seconds(1.5);  // late reports arrive; the panel is left alone meanwhile

        const int paid = GameMaster::coin - coinsBefore;
        EXPECT_EQ(paid, (3 * c.tripled + c.plain) * kPayout);
        const Strings all = Events();
        EXPECT_EQ(Strings(all.begin() + static_cast<long>(eventsBefore), all.end()), c.events);
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        // One new request for the spent ad, however its end was reported.
        EXPECT_EQ(sdk->Requests().size() - requestsBefore, 1u);
        if (windows->levelCompletePanel->activeSelf()) windows->CloseCompletePanel();
    }
}

// On a phone the ad has the screen, so the back key is the ad's: before the end it does nothing, at the end
// it closes the ad, and the quit question never opens behind it.
TEST_F(RewardedOutcomes, TheBackKeyDuringAnAdIsTheAdsAndNeverReachesThePanelsBehind) {
    // The panels' scene has no quit question of its own; a stand-in shows whether one was asked.
    GameObject* exit = world().CreateGameObject("ExitPanel");
    exit->SetActive(false);
    windows->exitPanel = exit;
    windows->isWindowOpen = false;
    ASSERT_TRUE(ReadyToShow());
    ads->ShowReward("gift");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().showing(); }));
    ASSERT_FALSE(sdk->Screen().closable);
    ScriptedInput::KeyPress(KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(sdk->Screen().showing()) << "a rewarded ad cannot be left by the back key before its end";
    EXPECT_FALSE(exit->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    ScriptedInput::KeyPress(KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(exit->activeSelf());
    EXPECT_FALSE(sdk->Screen().showing()) << "closed by the back key";
    ASSERT_TRUE(RunUntil([&] { return !sdk->Screen().showing() && ads->pendingMode().empty(); }));
    EXPECT_EQ(GameMaster::giftCount, 1) << "closed at its end, the ad pays";
    EXPECT_FALSE(exit->activeSelf());
    // With the ad gone the key is the game's again.
    ScriptedInput::KeyPress(KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(exit->activeSelf());
}

TEST_F(RewardedOutcomes, ASpentAdThatStillLooksReadyShowsNothingAndLeavesTheGameRunning) {
    ASSERT_TRUE(ReadyToShow());
    const int coins = GameMaster::coin;
    ads->ShowReward("fly_coin");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    RunUntil([&] { return !ads->rewardedLoaded(); }, 1);
    ASSERT_TRUE(ads->isReady) << "readiness is checked every 3 s, so it lags the spent ad";
    LogCapture log;
    ads->ShowReward("key");
    EXPECT_TRUE(log.Contains("请先加载广告"));
    EXPECT_EQ(ads->pendingMode(), "key");
    Frames(2);
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_FALSE(sdk->Screen().showing());
    EXPECT_EQ(GameMaster::coin, coins + 200) << "only the first ad paid";
}

TEST_F(RewardedOutcomes, ARequestWhileAnAdIsLoadedIsRefused) {
    ASSERT_TRUE(ReadyToShow());
    const size_t requests = sdk->Requests().size();
    LogCapture log;
    ads->RequestRewardBasedVideo();
    EXPECT_TRUE(log.Contains("广告已经加载"));
    EXPECT_EQ(sdk->Requests().size(), requests);
}

TEST_F(RewardedOutcomes, AWatchedAdRoutesItsModeOnceAndResetsTheInterAdTimer) {
    ASSERT_TRUE(ReadyToShow());
    ads->SetInterTime(true);
    Seconds(2);
    ASSERT_GT(ads->interstitialCheck, 1.0f);
    GameMaster::currentSpecialIterator = 1;
    LogCapture log;
    ads->ShowReward("gift");
    EXPECT_EQ(ads->interstitialCheck, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    ASSERT_TRUE(RunUntil([&] { return ads->pendingMode().empty(); }));
    const auto lines = EventLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2]["name"], "AllRewardsCount");
    EXPECT_EQ(lines.back()["name"], "RV_Gift");
    EXPECT_EQ(lines.back()["params"], (nlohmann::json{{"Index", "1"}}));
    EXPECT_EQ(GameMaster::giftCount, 1);
    EXPECT_TRUE(log.Contains("rewardVideoAd show"));
    EXPECT_TRUE(log.Contains("rewardVideoAd complete"));
}

TEST_F(RewardedOutcomes, ARequestThatWasNotReadyIsTakenUpByTheBaseAd) {
    ASSERT_TRUE(ReadyToShow());
    ads->isReady = false;  // as if the check had not come round yet
    ads->ShowReward("x3Money");
    Frames(2);
    EXPECT_FALSE(sdk->Screen().showing());
    EXPECT_EQ(ads->pendingMode(), "x3Money");
    ads->CheckConnection();
    GameMaster::sessionCoin = 50;
    windows->ShowCompletePanel();
    Frames(1);
    const int coins = GameMaster::coin;
    ads->ShowRewardBaseAd();
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    ASSERT_TRUE(RunUntil([&] { return GameMaster::coin != coins; }));
    EXPECT_EQ(GameMaster::coin, coins + 150);
}

TEST_F(RewardedOutcomes, TheRewardedButtonsFollowReadiness) {
    ads->CheckConnection();
    EXPECT_EQ(panels.complete.triple->interactable, ads->rewardedLoaded());
    ASSERT_TRUE(ReadyToShow());
    EXPECT_TRUE(panels.complete.triple->interactable);
    ads->ShowReward("bomb");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    // The next ad loads 0.1 s after the close; the buttons may lag it by up to one check.
    ASSERT_TRUE(ReadyToShow());
    EXPECT_TRUE(panels.complete.triple->interactable);
}

namespace {
class NoFill : public AdsTest {
    AdSdkSettings Settings() override {
        AdSdkSettings s = AdsTest::Settings();
        s.fill = 0;
        s.errorMessage = "no ad to show";
        return s;
    }
};
}  // namespace

TEST_F(NoFill, ALoadErrorAtStartUpKeepsTheRewardedButtonsDisabledUnlessInATestBuild) {
    LogCapture log;
    Seconds(4);
    EXPECT_TRUE(log.Contains("OnRewardError: no ad to show"));
    EXPECT_TRUE(log.Contains("OnFullScreenError: no ad to show"));
    EXPECT_TRUE(log.Contains("onExpressAdError: no ad to show"));
    EXPECT_FALSE(ads->isReady);
    EXPECT_FALSE(panels.complete.triple->interactable);
    // Nothing is asked for again.
    const size_t requests = sdk->Requests().size();
    Seconds(10);
    EXPECT_EQ(sdk->Requests().size(), requests);
    ads->ShowReward("bomb");
    Frames(2);
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_EQ(ads->pendingMode(), "bomb");
    EXPECT_FALSE(ads->ShowInterstitial());

    TestBuild(true);
    Seconds(3.1);
    EXPECT_TRUE(ads->isReady);
    EXPECT_TRUE(panels.complete.triple->interactable);
}

namespace {
// The SDK's thread runs beside the frames, as in a window.
class InAWindow : public AdsTest {
    bool InItsOwnTime() const override { return true; }
};
}  // namespace

TEST_F(InAWindow, RewardedAndFullScreenAdsCompleteWhileTheFramesGoOn) {
    SetConfig("interstitialEnable", "true");
    SetConfig("interstitialDelay", "1");
    SetConfig("interstitialMinLevel", "1");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ReadyToShow());
        GameMaster::sessionCoin = 10;
        const int coins = GameMaster::coin;
        windows->ShowCompletePanel();
        Frames(1);
        ASSERT_TRUE(Click(panels.complete.triple));
        ASSERT_TRUE(RunUntil([&] {
            if (sdk->Screen().closable) sdk->CloseAd();
            return GameMaster::coin == coins + 30 && !sdk->Screen().showing() && Time::timeScale == 2.0f;
        }));
        ASSERT_TRUE(RunUntil([&] { return ads->fullScreenLoaded(); }));
        ads->interstitialCheck = 2;
        ASSERT_TRUE(ads->ShowInterstitial());
        ASSERT_TRUE(RunUntil([&] {
            if (sdk->Screen().closable) sdk->CloseAd();
            return !sdk->Screen().showing() && ads->fullScreenLoaded();
        }));
    }
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "RV_CMoney"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Interstitial_Shown"), 3);
}

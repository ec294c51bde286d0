// Every way a rewarded ad can end, against the SDK stand-in and its thread: how often the reward is paid,
// what analytics records, and that the game runs again at time scale 2 within a second of the ad leaving
// the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AdsTest.h"
#include "platform/input/ScriptedInput.h"
#include "powerups/FlyingObject.h"
#include "powerups/PowerUpManager.h"
#include "screens/TimerScript.h"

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
    // Real seconds the viewer leaves the card open once it can be closed.
    double holdOpen = 0;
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
    // The refused payout is not counted: analytics holds only what was paid.
    {"verdict after the panel paid",
     "verifyAfterClose=true",
     false,
     true,
     0,
     1,
     {},
     "The tripled payout arrived after the level-complete panel closed; nothing is paid"},
    {"verdict while the card is left open",
     "",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"},
     "verify:True amount:1 name:rewarded",
     3},
    {"verdict reported twice",
     "verifyTwice=true",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"},
     "The reward of this rewarded ad was reported again; it is granted once"},
    {"verdict twice after the close",
     "verifyAfterClose=true,verifyTwice=true",
     false,
     false,
     1,
     0,
     {"AllRewardsCount", "RV_CMoney"},
     "The reward of this rewarded ad was reported again; it is granted once"},
    {"the show fails", "showFails=true", false, false, 0, 0, {}, "rewardVideoAd error"},
};

class RewardedOutcomes : public AdsTest {
protected:
    // Every rule lets a full-screen ad show now; false when none loaded in time.
    bool ShowAnInterstitial() {
        SetConfig("interstitialEnable", "true");
        SetConfig("interstitialDelay", "0");
        SetConfig("interstitialMinLevel", "0");
        ads->interstitialCheck = 1;
        return RunUntil([&] { return ads->fullScreenLoaded(); }) && ads->ShowInterstitial();
    }
};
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
        double closableAt = -1;
        while (Now() - asked < length + c.holdOpen + 3) {
            Frames(1);
            const AdScreen screen = sdk->Screen();
            if (screen.showing()) {
                if (shown < 0) shown = Now();
                if (screen.closable && closableAt < 0) closableAt = Now();
                // The ad owns the screen: whatever it reported, the game stands still behind it.
                EXPECT_EQ(Time::timeScale, 0.0f);
                const bool leave = closableAt >= 0 && Now() - closableAt >= c.holdOpen;
                if (c.holdOpen > 0 && closableAt >= 0 && Now() - closableAt >= 1) {
                    EXPECT_EQ(GameMaster::coin - coinsBefore, 3 * kPayout) << "paid as soon as verified";
                }
                if (leave || (c.closeEarly && Now() - shown >= length - 1)) sdk->CloseAd();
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

// Readiness follows the ad at once: the buttons go off when the ad shows and come back with the next load,
// and an offer pressed meanwhile says so and stays.
TEST_F(RewardedOutcomes, ASpentAdIsNotReadyAndAnOfferPressedMeanwhileStaysAndSaysSo) {
    GameObject* toast = world().CreateGameObject<RectTransform>("NoVideoToast");
    toast->SetActive(false);
    ads->noVideoToast = toast;
    ads->noVideoText = toast->AddComponent<Text>();
    Use("latency=4");
    ASSERT_TRUE(ReadyToShow());
    const int coins = GameMaster::coin;
    ads->ShowReward("fly_coin");
    EXPECT_FALSE(ads->isReady) << "the ad on the screen is spent";
    EXPECT_FALSE(panels.complete.triple->interactable);
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    Frames(2);
    EXPECT_FALSE(ads->isReady);
    EXPECT_FALSE(ads->RewardAvailable());
    LogCapture log;
    ads->ShowReward("key");
    EXPECT_TRUE(toast->activeSelf()) << "the press is answered";
    EXPECT_EQ(ads->noVideoText->text, "No video right now");
    EXPECT_EQ(ads->pendingMode(), "key");
    RealSeconds(AdvertisementManager::kToastSeconds + 0.1);
    EXPECT_FALSE(toast->activeSelf()) << "a short notice";
    // An ad that looks ready but is spent still shows nothing, and says so too.
    ads->isReady = true;
    ads->ShowReward("key");
    EXPECT_TRUE(log.Contains("请先加载广告"));
    for (const LogLine& l : log.lines())
        if (l.text == "请先加载广告") {
            EXPECT_EQ(l.level, LogLevel::Error);
        }
    EXPECT_TRUE(toast->activeSelf());
    Frames(2);
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_FALSE(sdk->Screen().showing());
    EXPECT_EQ(GameMaster::coin, coins + 200) << "only the first ad paid";
    // The next load turns the buttons on in the frame it arrives, not at the next check.
    ASSERT_TRUE(RunUntil([&] { return ads->rewardedLoaded(); }));
    Frames(1);
    EXPECT_TRUE(ads->isReady);
    EXPECT_TRUE(panels.complete.triple->interactable);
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

TEST_F(NoFill, ALoadErrorIsAskedForAgainAfterAGrowingDelayAndTheButtonsStayOffMeanwhile) {
    LogCapture log;
    RealSeconds(1);
    for (const char* line : {"OnRewardError: no ad to show", "OnFullScreenError: no ad to show",
                             "onExpressAdError: no ad to show"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
        for (const LogLine& l : log.lines())
            if (l.text == line) {
                EXPECT_EQ(l.level, LogLevel::Error) << line;
            }
    }
    EXPECT_FALSE(ads->isReady);
    EXPECT_FALSE(panels.complete.triple->interactable);
    ads->ShowReward("bomb");
    Frames(2);
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_EQ(ads->pendingMode(), "bomb");
    EXPECT_FALSE(ads->ShowInterstitial());

    // Asked for again 5, 10, 20 … real seconds after each failure, capped at two minutes; the banner,
    // disliked or not, is never asked for again.
    const auto requestsOf = [&](AdSdk::LoadKind kind) {
        std::vector<double> at;
        for (const auto& r : sdk->Requests())
            if (r.kind == kind) at.push_back(r.at);
        return at;
    };
    RealSeconds(5 + 10 + 20 + 40 + 80 + 120 + 120 + 2);
    for (const AdSdk::LoadKind kind : {AdSdk::LoadKind::RewardVideo, AdSdk::LoadKind::FullScreenVideo}) {
        const std::vector<double> at = requestsOf(kind);
        ASSERT_EQ(at.size(), 8u);
        const double gaps[] = {5, 10, 20, 40, 80, 120, 120};
        for (size_t i = 0; i + 1 < at.size(); ++i)
            EXPECT_NEAR(at[i + 1] - at[i], gaps[i] + 0.1, 0.05) << "retry " << i;  // each load takes 0.1 s
    }
    EXPECT_EQ(requestsOf(AdSdk::LoadKind::ExpressBanner).size(), 1u);
    EXPECT_EQ(AdvertisementManager::RetryDelay(1), 5.0f);
    EXPECT_EQ(AdvertisementManager::RetryDelay(30), 120.0f);

    TestBuild(true);
    Seconds(3.1);
    EXPECT_TRUE(ads->isReady);
    EXPECT_TRUE(panels.complete.triple->interactable);
}

// Real networks fill one load and not the next: after an error the rewarded buttons come on again within
// the backoff, and a fill starts the backoff from its first step.
TEST_F(NoFill, ALoadErrorFollowedByAFillTurnsTheButtonsOnWithinTheBackoff) {
    RealSeconds(0.5);
    ASSERT_EQ(ads->rewardFailures(), 1);
    EXPECT_FALSE(panels.complete.triple->interactable);
    Use("fill=1");
    RealSeconds(5.0);
    EXPECT_TRUE(ads->rewardedLoaded());
    EXPECT_TRUE(ads->isReady) << "on with the load, not at the next periodic check";
    EXPECT_TRUE(panels.complete.triple->interactable);
    EXPECT_EQ(ads->rewardFailures(), 0);
    ads->ShowReward("bomb");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    Use("fill=0");
    sdk->CloseAd();
    RealSeconds(0.5);
    EXPECT_EQ(ads->rewardFailures(), 1) << "the next load failed";
    const size_t requests = sdk->Requests().size();
    RealSeconds(4.5);
    EXPECT_EQ(sdk->Requests().size(), requests) << "five seconds again, not the second step's ten";
    RealSeconds(0.3);
    EXPECT_GT(sdk->Requests().size(), requests);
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

// "+20 seconds" watched on the level-failed panel: the seconds are granted when verified, but the timer
// does not move while the card is still on the screen, however long the player leaves it there.
TEST_F(RewardedOutcomes, BoughtSecondsDoNotRunOutBehindTheCard) {
    SetConfig("findOneTime", "20");
    GameObject* timerObject = world().CreateGameObject<RectTransform>("Timer");
    auto* timer = timerObject->AddComponent<TimerScript>();
    timerObject->SetActive(false);
    level->timerGO = timerObject;
    level->findOne = true;
    level->isGameStarted = true;
    ASSERT_TRUE(ReadyToShow());
    windows->ShowFailePanel();
    Frames(1);
    ads->ShowReward("resume");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    RunUntil([&] { return timerObject->activeSelf(); }, 1);
    ASSERT_TRUE(timerObject->activeSelf()) << "granted when verified";
    EXPECT_FALSE(windows->levelFailedPanel->activeSelf());
    RealSeconds(15);  // the card left open
    EXPECT_TRUE(sdk->Screen().showing());
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(TimerScript::Format(timer->secondsLeft()), "00:20");
    sdk->CloseAd();
    ASSERT_TRUE(RunUntil([&] { return Time::timeScale == 2.0f; }, 1));
    EXPECT_GE(timer->secondsLeft(), 19.9f);
    RealSeconds(1);
    EXPECT_NEAR(timer->secondsLeft(), 19, 0.1) << "it runs once the ad has gone";
}

// A verdict that arrives after the player has already tapped another offer pays the ad it was for.
TEST_F(RewardedOutcomes, ALateVerdictPaysTheOfferItsAdWasShownFor) {
    Use("verifyAfterClose=true,latency=1");
    ASSERT_TRUE(ReadyToShow());
    constexpr int kPayout = 40;
    GameMaster::sessionCoin = kPayout;
    windows->ShowCompletePanel();
    Frames(1);
    const int coins = GameMaster::coin;
    ASSERT_TRUE(Click(panels.complete.triple));
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    Frames(1);
    ASSERT_FALSE(sdk->Screen().showing());
    const size_t events = Events().size();
    ads->ShowReward("fly_coin");  // before the verdict; no ad is ready for it
    ASSERT_TRUE(RunUntil([&] { return GameMaster::coin != coins; }, 2));
    RealSeconds(1);
    EXPECT_EQ(GameMaster::coin, coins + 3 * kPayout) << "the tripled payout, not the flying coin's 200";
    const Strings all = Events();
    EXPECT_EQ(Strings(all.begin() + static_cast<long>(events), all.end()),
              (Strings{"AllRewardsCount", "RV_CMoney"}));
}

TEST_F(RewardedOutcomes, AVerdictForAnAdThatNeverShowedPaysNothing) {
    LogCapture log;
    Use("verifyBeforeShow=true");
    ads->DisposeAds();
    ads->RequestRewardBasedVideo();
    ASSERT_TRUE(ReadyToShow());
    Frames(2);
    EXPECT_TRUE(
        log.Contains("A reward was reported for a rewarded ad that never showed; nothing is granted"));
    EXPECT_EQ(GameMaster::giftCount, 0);
    Use("");
    ads->ShowReward("gift");
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().closable; }));
    sdk->CloseAd();
    ASSERT_TRUE(RunUntil([&] { return ads->pendingMode().empty(); }));
    Frames(5);
    EXPECT_EQ(GameMaster::giftCount, 1) << "the ad watched pays once";
}

TEST_F(RewardedOutcomes, TheShowsErrorReportsAreLoggedAtTheirLevels) {
    Use("showFails=true");
    ASSERT_TRUE(ReadyToShow());
    LogCapture log;
    ads->ShowReward("bomb");
    ASSERT_TRUE(RunUntil([&] { return log.Contains("rewardVideoAd error"); }, 2));
    ASSERT_TRUE(ShowAnInterstitial());
    ASSERT_TRUE(RunUntil([&] { return log.Contains("fullScreenVideoAd OnVideoError"); }, 2));
    for (const LogLine& l : log.lines()) {
        if (l.text == "rewardVideoAd error") {
            EXPECT_EQ(l.level, LogLevel::Error);
        }
        if (l.text == "fullScreenVideoAd OnVideoError") {
            EXPECT_EQ(l.level, LogLevel::Info);
        }
    }
}

// The full-screen close gives the game its time back at once (the watch of the screen would take
// half a second).
TEST_F(RewardedOutcomes, AFullScreenCloseRestoresTheTimeScale) {
    ASSERT_TRUE(ShowAnInterstitial());
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().showing(); }));
    Time::timeScale = 0;
    sdk->CloseAd();
    Frames(3);
    EXPECT_EQ(Time::timeScale, 2.0f);
}

// A flying coin tapped with no ad to show is not lost: it flies on and the tap is answered.
TEST_F(RewardedOutcomes, AFlyingCoinTappedWithNoAdReadyFliesOn) {
    GameObject* toast = world().CreateGameObject<RectTransform>("NoVideoToast");
    toast->SetActive(false);
    ads->noVideoToast = toast;
    GameObject* flyer = world().CreateGameObject<RectTransform>("FlyCoin", windows->transform);
    auto* fly = flyer->AddComponent<FlyingObject>();
    fly->model = FlyModel::fly_coin;
    ads->isReady = false;
    fly->GetFly();
    EXPECT_TRUE(flyer->activeSelf());
    EXPECT_TRUE(toast->activeSelf());
    ASSERT_TRUE(ReadyToShow());
    fly->GetFly();
    EXPECT_FALSE(flyer->activeSelf()) << "given up for the ad that shows";
}

// A full-screen ad due as the level ends waits for the level-complete panel's choice, collect or the
// tripled payout, so the payout show is never covered; after the tripled payout it follows that ad.
TEST_F(RewardedOutcomes, AnInterstitialDueAtTheLevelsEndShowsAfterThePanelsChoice) {
    SetConfig("interstitialEnable", "true");
    SetConfig("interstitialDelay", "1");
    SetConfig("interstitialMinLevel", "1");
    for (const bool tripled : {false, true}) {
        SCOPED_TRACE(tripled ? "tripled" : "collected");
        ASSERT_TRUE(RunUntil([&] { return ads->fullScreenLoaded() && ads->isReady; }));
        level->isGameStarted = true;
        level->allObjects.clear();
        ads->interstitialCheck = 2;
        const size_t before = Events().size();
        EXPECT_FALSE(ads->ShowInterstitial()) << "not over the payout show";
        EXPECT_TRUE(ads->interstitialDue());
        level->isGameStarted = false;
        RealSeconds(3);  // the payout show
        EXPECT_FALSE(sdk->Screen().showing());
        GameMaster::sessionCoin = 10;
        windows->ShowCompletePanel();
        RealSeconds(1);
        EXPECT_FALSE(sdk->Screen().showing()) << "the panel is the player's";
        ASSERT_TRUE(Click(tripled ? panels.complete.triple : panels.complete.collect));
        if (tripled) {
            ASSERT_TRUE(RunUntil([&] { return sdk->Screen().kind == AdScreen::Kind::Rewarded; }));
            ASSERT_TRUE(RunUntil([&] {
                EXPECT_NE(sdk->Screen().kind, AdScreen::Kind::FullScreen) << "one ad at a time";
                return sdk->Screen().closable;
            }));
            RealSeconds(0.5);
            sdk->CloseAd();
        }
        ASSERT_TRUE(RunUntil([&] { return sdk->Screen().kind == AdScreen::Kind::FullScreen; }, 2));
        EXPECT_FALSE(ads->interstitialDue());
        const Strings all = Events();
        const Strings after(all.begin() + static_cast<long>(before), all.end());
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.back(), "Interstitial_Shown");
        EXPECT_EQ(std::count(after.begin(), after.end(), "Interstitial_Shown"), 1);
        sdk->CloseAd();
        ASSERT_TRUE(RunUntil([&] { return !sdk->Screen().showing() && Time::timeScale == 2.0f; }));
        if (windows->levelCompletePanel->activeSelf()) windows->CloseCompletePanel();
    }
    // One whose panel never came (the level was left) is dropped with the menu.
    ASSERT_TRUE(RunUntil([&] { return ads->fullScreenLoaded(); }));
    level->isGameStarted = true;
    ads->interstitialCheck = 2;
    ads->ShowInterstitial();
    ASSERT_TRUE(ads->interstitialDue());
    level->GoToMenu(true);
    EXPECT_FALSE(ads->interstitialDue());
    EXPECT_EQ(ads->interstitialCheck, 0.0f) << "the menu clears the inter-ad timer";
}

// The advertising manager's requests, full-screen rules, banner and listener texts against the SDK
// stand-in, and the rewards of every mode in a test build.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AdsTest.h"
#include "fx/PopAndGone.h"
#include "screens/CompletePanel.h"
#include "services/AdvertisementManagerListeners.h"
#include "services/RewardRouting.h"

namespace {
using Strings = std::vector<std::string>;

// Holds what the cases share: a baseline in which a full-screen ad may show, and a count of the
// SDK's requests by kind. A case starts from that baseline and changes one thing, so a refusal
// points to a single rule.
class Advertising : public AdsTest {
protected:
    // A full-screen ad is loaded and every rule but the one a case breaks lets it show.
    void AllowInterstitials() {
        // The values sit at or just past their limits: level 2 equals the minimum and must pass,
        // while the timer is put at 11 against a delay of 10. The timer is written last, after the
        // wait, so the frames run while loading cannot alter the value a case starts with.
        SetConfig("interstitialEnable", "true");
        SetConfig("interstitialDelay", "10");
        SetConfig("interstitialMinLevel", "2");
        GameMaster::level = 2;
        ASSERT_TRUE(RunUntil([&] { return ads->fullScreenLoaded(); }));
        ads->interstitialCheck = 11;
    }
    // Counts over all the requests the SDK has recorded, including those made during SetUp. Cases
    // that look for new requests therefore take the count first and compare with it later.
    int RequestsOf(AdSdk::LoadKind kind) {
        int n = 0;
        for (const auto& r : sdk->Requests()) n += r.kind == kind;
        return n;
    }
};
}  // namespace

TEST_F(Advertising, StartUpAsksForEachKindWithItsSlot) {
    const auto requests = sdk->Requests();
    // Fatal on a mismatch, because the indexes below rely on exactly three requests in the order
    // rewarded, full-screen, banner.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, AdSdk::LoadKind::RewardVideo);
    EXPECT_EQ(requests[1].kind, AdSdk::LoadKind::FullScreenVideo);
    EXPECT_EQ(requests[2].kind, AdSdk::LoadKind::ExpressBanner);
    const AdSdkSlot& rewarded = requests[0].slot;
    // Only the length of the slot ids is checked, and below that the rewarded and full-screen ids
    // differ, so the ids can be replaced without touching this test.
    EXPECT_EQ(rewarded.codeId.size(), 9u);
    EXPECT_TRUE(rewarded.supportDeepLink);
    EXPECT_EQ(rewarded.rewardName, "rewarded");
    EXPECT_FALSE(rewarded.userId.empty());
    EXPECT_EQ(rewarded.orientation, AdOrientation::Vertical);
    const AdSdkSlot& full = requests[1].slot;
    EXPECT_EQ(full.codeId.size(), 9u);
    EXPECT_NE(full.codeId, rewarded.codeId);
    EXPECT_TRUE(full.supportDeepLink);
    EXPECT_EQ(full.imageWidth, 1080);
    EXPECT_EQ(full.imageHeight, 1920);
    EXPECT_EQ(full.orientation, AdOrientation::Vertical);
    const AdSdkSlot& banner = requests[2].slot;
    EXPECT_EQ(banner.codeId.size(), 9u);
    EXPECT_EQ(banner.expressViewWidth, 320);
    EXPECT_EQ(banner.expressViewHeight, 50);
    EXPECT_TRUE(banner.supportDeepLink);
    EXPECT_EQ(banner.imageWidth, 1080);
    EXPECT_EQ(banner.adCount, 1);
    EXPECT_EQ(banner.orientation, AdOrientation::Horizontal);
}

TEST_F(Advertising, TheLoadResultsAreLoggedAndTheBannerShowsFromItsOwnCallback) {
    // The capture must exist before the wait, since the load callbacks arrive during the frames
    // that the wait runs.
    LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().banner != 0 && ads->fullScreenLoaded(); }));
    Frames(10);
    for (const char* line :
         {"OnRewardVideoAdLoad", "OnRewardVideoCached", "OnFullScreenAdLoad", "OnFullScreenVideoCached"})
        EXPECT_EQ(log.Count(line), 1) << line;
    for (const char* line :
         {"OnExpressAdLoad", "express OnAdShow,type:1", "express OnAdViewRenderSucc,type:1"}) {
        EXPECT_EQ(log.Count(line), 1) << line;
        // The banner's lines report success yet are logged at error level, and that level is part
        // of what is checked here.
        for (const LogLine& l : log.lines())
            if (l.text == line) {
                EXPECT_EQ(l.level, LogLevel::Error) << line;
            }
    }
    EXPECT_EQ(sdk->SlideInterval(sdk->Screen().banner), 30000);
    sdk->ClickBanner();
    Frames(1);
    EXPECT_TRUE(log.Contains("express OnAdClicked,type:1"));
}

TEST_F(Advertising, ADislikedBannerGoesForTheRestOfTheRun) {
    ASSERT_TRUE(RunUntil([&] { return sdk->Screen().banner != 0; }));
    LogCapture log;
    // -1 cancels the dislike dialog and -2 refuses it; both are only logged and the banner stays
    // loaded. An index from 0 up, as used below, picks a reason and takes the banner away.
    sdk->DislikeBanner(-1);
    sdk->DislikeBanner(-2);
    Frames(1);
    EXPECT_TRUE(log.Contains("express dislike OnCancel"));
    EXPECT_TRUE(log.Contains("express dislike onRefuse"));
    EXPECT_TRUE(ads->bannerLoaded());
    sdk->DislikeBanner(0);
    Frames(1);
    EXPECT_TRUE(log.Contains("express dislike OnSelected:Not interested"));
    EXPECT_FALSE(ads->bannerLoaded());
    EXPECT_EQ(sdk->Screen().banner, 0u);
    // Twenty seconds of game time at time scale 2 are about ten real seconds, far beyond the load
    // latency of 0.1, so a new banner request would have shown up by now.
    Seconds(20);
    EXPECT_EQ(RequestsOf(AdSdk::LoadKind::ExpressBanner), 1);
    EXPECT_EQ(sdk->Screen().banner, 0u);
}

TEST_F(Advertising, AFullScreenAdShowsOnlyWhenEveryRuleAllowsIt) {
    struct Case {
        const char* name;
        std::function<void()> breakRule;
    } cases[] = {
        {"no-ad purchase", [] { GameMaster::noAd = true; }},
        {"switched off", [this] { SetConfig("interstitialEnable", "false"); }},
        {"test build", [this] { TestBuild(true); }},
        {"timer at the delay exactly", [this] { ads->interstitialCheck = 10; }},
        {"level below the first", [] { GameMaster::level = 1; }},
    };
    for (const Case& c : cases) {
        // Runs again in each pass to undo a changed switch, timer or level. It does not touch the
        // no-ad flag or the test build, so those two are put back at the end of the pass.
        AllowInterstitials();
        c.breakRule();
        EXPECT_FALSE(ads->ShowInterstitial()) << c.name;
        // A refusal must not use up the loaded ad.
        EXPECT_TRUE(ads->fullScreenLoaded()) << c.name;
        GameMaster::noAd = false;
        TestBuild(false);
    }
    AllowInterstitials();
    // Ten against a delay of ten is still refused, as the case above shows. With the timer
    // switched on, a single frame carries it past the delay and the ad may show.
    ads->interstitialCheck = 10;
    ads->SetInterTime(true);
    Frames(1);  // one frame past the delay
    LogCapture log;
    // Taken before the show, so that one more at the end proves a single replacement request, even
    // though a second show was tried in between.
    const int requests = RequestsOf(AdSdk::LoadKind::FullScreenVideo);
    EXPECT_TRUE(ads->ShowInterstitial());
    EXPECT_EQ(ads->interstitialCheck, 0.0f);
    EXPECT_FALSE(ads->fullScreenLoaded());
    EXPECT_EQ(Events().back(), "Interstitial_Shown");
    // Until the next one has loaded none can show.
    ads->interstitialCheck = 11;
    // With the timer back at 11 every other rule is met, so the refusal can only come from the
    // missing ad.
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_TRUE(log.Contains("请先加载广告"));
    for (const LogLine& l : log.lines())
        if (l.text == "请先加载广告") {
            EXPECT_EQ(l.level, LogLevel::Error);
        }
    // The SDK delivers its callbacks at the start of a frame, so the ad is on screen only after
    // some frames have run.
    Frames(2);
    EXPECT_TRUE(sdk->Screen().showing());
    EXPECT_EQ(Time::timeScale, 2.0f) << "a full-screen ad leaves the time scale alone";
    sdk->CloseAd();
    ASSERT_TRUE(RunUntil([&] { return ads->fullScreenLoaded(); }));
    EXPECT_EQ(RequestsOf(AdSdk::LoadKind::FullScreenVideo), requests + 1);
    for (const char* line :
         {"fullScreenVideoAd show", "fullScreenVideoAd OnSkippedVideo", "fullScreenVideoAd close"})
        EXPECT_TRUE(log.Contains(line)) << line;
    ads->interstitialCheck = 11;
    EXPECT_TRUE(ads->ShowInterstitial());
}

TEST_F(Advertising, ANoAdPurchaseKeepsRewardedAdsAndTheBanner) {
    GameMaster::noAd = true;
    AllowInterstitials();
    EXPECT_FALSE(ads->ShowInterstitial());
    EXPECT_NE(sdk->Screen().banner, 0u);
    ASSERT_TRUE(ReadyToShow());
    ads->ShowReward("bomb");
    Frames(2);
    EXPECT_TRUE(sdk->Screen().showing());
    // The flag is static and outlives the fixture's objects, so it is cleared by hand.
    GameMaster::noAd = false;
}

TEST_F(Advertising, TheAdsBarReportsTheDownloadInTheGamesWords) {
    for (const bool fails : {false, true}) {
        // The longer ad stays up while the bar is clicked to start, pause and resume the download.
        Use(fails ? "duration=5,downloadFails=true" : "duration=5");
        ASSERT_TRUE(ReadyToShow());
        LogCapture log;
        ads->ShowReward("bomb");
        ASSERT_TRUE(RunUntil([&] { return sdk->Screen().showing(); }));
        sdk->ClickAdBar();
        Frames(40);
        sdk->ClickAdBar();  // pause
        Frames(10);
        sdk->ClickAdBar();  // go on
        // The condition also acts: it is evaluated before each frame and closes the ad as soon as
        // the SDK allows it.
        ASSERT_TRUE(RunUntil([&] {
            if (sdk->Screen().closable) sdk->CloseAd();
            return !sdk->Screen().showing();
        }));
        // The download goes on after the ad has closed, and these frames let its last callbacks
        // arrive.
        Frames(60);
        EXPECT_TRUE(log.Contains("rewardVideoAd bar click"));
        EXPECT_TRUE(log.Contains("下载中，点击下载区域暂停"));
        EXPECT_TRUE(log.Contains("下载暂停，点击下载区域继续"));
        if (fails) {
            EXPECT_TRUE(log.Contains("下载失败，点击下载区域重新下载"));
            for (const LogLine& l : log.lines())
                if (l.text == "下载失败，点击下载区域重新下载") {
                    EXPECT_EQ(l.level, LogLevel::Error);
                }
        } else {
            EXPECT_TRUE(log.Contains("下载完成，点击下载区域重新下载"));
            EXPECT_TRUE(log.Contains("安装完成，点击下载区域打开"));
        }
    }
}

TEST_F(Advertising, TheDelayedReloadsAskAgainAfterFiveSeconds) {
    ASSERT_TRUE(RunUntil([&] { return ads->rewardedLoaded() && ads->fullScreenLoaded(); }));
    const int rewarded = RequestsOf(AdSdk::LoadKind::RewardVideo);
    const int full = RequestsOf(AdSdk::LoadKind::FullScreenVideo);
    // Dropping the ads asks for no new ones by itself, so the counts taken above still hold until
    // the delayed reloads fire.
    ads->DisposeAds();
    EXPECT_FALSE(ads->rewardedLoaded());
    ads->LoadInterWithTime();
    ads->LoadRewardWithTime();
    ads->LoadRewardWithTime();  // a second call starts the wait again
    // 4.9 seconds is just short of the five-second wait and the next 0.2 brings it to 5.1. The
    // count then rises by one, not two, because the repeated call replaced the first wait.
    RealSeconds(4.9);
    EXPECT_EQ(RequestsOf(AdSdk::LoadKind::RewardVideo), rewarded);
    RealSeconds(0.2);
    EXPECT_EQ(RequestsOf(AdSdk::LoadKind::RewardVideo), rewarded + 1);
    EXPECT_EQ(RequestsOf(AdSdk::LoadKind::FullScreenVideo), full + 1);
    EXPECT_TRUE(ads->GetActivity());
    EXPECT_TRUE(ads->GetNativeAdManager());
    EXPECT_TRUE(ads->AdNative());
}

TEST_F(Advertising, TheExpressKindsOfTheLoadResultsAreNotSupported) {
    AdvertisementManager::RewardVideoAdListener rewarded(nullptr);
    AdvertisementManager::FullScreenVideoAdListener full(nullptr);
    EXPECT_THROW(rewarded.OnExpressRewardVideoAdLoad(ExpressAd{}), std::logic_error);
    EXPECT_THROW(full.OnExpressFullScreenVideoAdLoad(ExpressAd{}), std::logic_error);
    // EXPECT_THROW checks only the type, so the call is repeated to read the message. Should
    // nothing be thrown, the check above has already failed.
    try {
        rewarded.OnExpressRewardVideoAdLoad(ExpressAd{});
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "not implemented");
    }
}

TEST_F(Advertising, ATestBuildGrantsEveryModeAtOnceWithItsEvents) {
    TestBuild(true);
    struct Case {
        const char* mode;
        Strings events;
        // The panel whose reward it is must be open, or the reward is refused (below).
        Ref<GameObject> WindowManager::*panel = nullptr;
    } cases[] = {
        {"bomb", {"AllRewardsCount", "RV_Bomb"}},
        {"magnet", {"AllRewardsCount", "RV_Magnet"}},
        {"helperHand", {"AllRewardsCount", "RV_Hand"}},
        {"shopMoney", {"AllRewardsCount", "RV_ShopMoney"}},
        {"x3Money", {"AllRewardsCount", "RV_CMoney"}, &WindowManager::levelCompletePanel},
        {"dailyTask", {"AllRewardsCount", "RV_DailyTask"}},
        {"key", {"AllRewardsCount", "RV_Key"}},
        {"gift", {"AllRewardsCount", "RV_Gift"}},
        {"fly_coin", {"AllRewardsCount", "RV_FlyCoin"}},
        {"fly_key", {"AllRewardsCount", "RV_FlyKey"}},
        {"resume", {"AllRewardsCount", "RV_Resume"}, &WindowManager::levelFailedPanel},
        {"Bomb", {"AllRewardsCount"}},
        {"", {"AllRewardsCount"}},
    };
    for (const Case& c : cases) {
        if (c.panel) (windows->*c.panel)->SetActive(true);
        const size_t before = Events().size();
        // Starts from a stopped game, so the 2 expected below shows that granting the reward set
        // the play speed again.
        Time::timeScale = 0;
        ads->ShowReward(c.mode);
        EXPECT_EQ(Time::timeScale, 2.0f) << c.mode;
        EXPECT_EQ(ads->pendingMode(), "") << c.mode;
        const Strings all = Events();
        // Compares only the events this reward added: with 4 written before and 6 after, the last
        // two are taken. Modes are case-sensitive, so "Bomb" and the empty mode add just the
        // common count and have no event of their own.
        EXPECT_EQ(Strings(all.begin() + static_cast<long>(before), all.end()), c.events) << c.mode;
        EXPECT_EQ(RewardRouting::EventOf(c.mode), c.events.size() > 1 ? c.events[1] : "") << c.mode;
        Frames(1);
    }
}

TEST_F(Advertising, TheFlyingCoinAndKeyPayWhatTheyShow) {
    TestBuild(true);
    GameObject* holder = world().CreateGameObject<RectTransform>("FloatingText");
    particles->textHolder = holder;
    particles->textParticle = holder->AddComponent<Text>();
    auto* pop = holder->AddComponent<PopAndGone>();
    // Hidden first, so that finding it active later proves the reward showed the text.
    holder->SetActive(false);
    const int coins = GameMaster::coin;
    ads->ShowReward("fly_coin");
    EXPECT_EQ(GameMaster::coin, coins + 200);
    EXPECT_EQ(particles->textParticle->text, "+" + GameMaster::GetDollarSign() + "200");
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_EQ(pop->stayTime, 2.0f);
    GameMaster::keyCount = 1;
    ads->ShowReward("fly_key");
    EXPECT_EQ(GameMaster::keyCount, 2);
    GameMaster::keyCount = 1;
    ads->ShowReward("key");
    EXPECT_EQ(GameMaster::keyCount, 3) << "the key reward fills the keys, it does not add";
}

TEST_F(Advertising, LateRewardsForAPanelThatHasGoneGrantNothing) {
    TestBuild(true);
    GameMaster::sessionCoin = 70;
    const int coins = GameMaster::coin;
    ads->ShowReward("x3Money");  // no level-complete panel open
    EXPECT_EQ(GameMaster::coin, coins);
    windows->ShowCompletePanel();
    Frames(1);
    ads->ShowReward("x3Money");
    // Three times the session's 70 coins is 210. Granting also closes the panel, which is why the
    // repeat below pays nothing and the total stays at 210 instead of reaching 420.
    EXPECT_EQ(GameMaster::coin, coins + 210);
    EXPECT_FALSE(windows->levelCompletePanel->activeSelf());
    ads->ShowReward("x3Money");
    EXPECT_EQ(GameMaster::coin, coins + 210);

    LogCapture log;
    const size_t events = Events().size();
    ads->ShowReward("resume");  // the level-failed panel is closed
    EXPECT_TRUE(
        log.Contains("The extra seconds arrived after the level-failed panel closed; nothing is granted"));
    EXPECT_EQ(Events().size(), events) << "a reward refused is not counted";
}

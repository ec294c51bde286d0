// The advertising SDK stand-in against recording listeners: what it reports, in which order, when, and on
// which thread, for the settings it is given.
#include "platform/android/AdSdk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/android/AdSdkListeners.h"
#include "platform/log/Debug.h"
#include "support/EngineTest.h"

namespace {
// Every callback of every listener kind, as one line each, with the thread it came on.
class Recorder : public IRewardVideoAdListener,
                 public IFullScreenVideoAdListener,
                 public IExpressAdListener,
                 public IRewardAdInteractionListener,
                 public IFullScreenVideoAdInteractionListener,
                 public IExpressAdInteractionListener,
                 public IDislikeInteractionListener,
                 public IAppDownloadListener {
public:
    // Returns a copy made under the lock, because the SDK's thread may be adding lines while the
    // test reads.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Only the lines go; the thread ids stay, so OnlyOffTheMainThread still judges callbacks from
    // before a Clear.
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    // With no callback at all this is true as well, so it means something only next to a check of
    // the lines.
    bool OnlyOffTheMainThread() const {
        std::lock_guard lock(mutex_);
        for (auto id : threads_)
            if (id == main_) return false;
        return true;
    }
    // The loaded ads are kept so that tests can attach listeners to them and show them.
    RewardVideoAd reward;
    FullScreenVideoAd fullScreen;
    std::vector<ExpressAd> express;
    bool throwOnShow = false;

    void OnError(int code, const std::string& message) override {
        Add("error " + std::to_string(code) + " " + message);
    }
    void OnRewardVideoAdLoad(RewardVideoAd ad) override {
        // Stored before its line is added: a test that has seen "reward loaded" through the lock
        // can then read the ad.
        reward = ad;
        Add("reward loaded");
    }
    void OnExpressRewardVideoAdLoad(ExpressAd) override { Add("express reward loaded"); }
    void OnRewardVideoCached() override { Add("reward cached"); }
    void OnFullScreenVideoAdLoad(FullScreenVideoAd ad) override {
        fullScreen = ad;
        Add("full loaded");
    }
    void OnExpressFullScreenVideoAdLoad(ExpressAd) override { Add("express full loaded"); }
    void OnFullScreenVideoCached() override { Add("full cached"); }
    void OnExpressAdLoad(const std::vector<ExpressAd>& ads) override {
        express = ads;
        Add("express loaded " + std::to_string(ads.size()));
    }
    void OnAdShow() override {
        Add("show");
        // Thrown after the line is recorded, so "show" still appears in the log of a listener that
        // fails.
        if (throwOnShow) throw std::runtime_error("listener broke");
    }
    void OnAdVideoBarClick() override { Add("bar click"); }
    void OnAdClose() override { Add("close"); }
    void OnVideoComplete() override { Add("complete"); }
    void OnVideoError() override { Add("video error"); }
    void OnSkippedVideo() override { Add("skipped"); }
    void OnRewardVerify(bool verify, int amount, const std::string& name) override {
        // Gives for example "verify true 1 rewarded": the verdict, the amount and the reward name
        // of the slot.
        Add(std::string("verify ") + (verify ? "true " : "false ") + std::to_string(amount) + " " + name);
    }
    void OnAdClicked(ExpressAd) override { Add("banner clicked"); }
    void OnAdShow(ExpressAd) override { Add("banner show"); }
    void OnAdViewRenderError(ExpressAd, int, const std::string&) override { Add("banner render error"); }
    void OnAdViewRenderSucc(ExpressAd, float w, float h) override {
        // The casts cut off any fraction, so a 320 by 50 view reads "320x50" and not a run of
        // decimals.
        Add("banner rendered " + std::to_string(static_cast<int>(w)) + "x" +
            std::to_string(static_cast<int>(h)));
    }
    void OnAdClose(ExpressAd) override { Add("banner close"); }
    void OnCancel() override { Add("dislike cancel"); }
    void OnRefuse() override { Add("dislike refuse"); }
    void OnSelected(int index, const std::string& reason) override {
        Add("dislike " + std::to_string(index) + " " + reason);
    }
    void OnIdle() override { Add("idle"); }
    void OnDownloadActive(int64_t total, int64_t current, const std::string&, const std::string&) override {
        // Multiplies before dividing, since integer division the other way round would give 0 for
        // every unfinished download: 1 of 4 is 1 * 100 / 4 = 25. The total must not be zero.
        Add("downloading " + std::to_string(current * 100 / total));
    }
    void OnDownloadPaused(int64_t total, int64_t current, const std::string&, const std::string&) override {
        Add("paused " + std::to_string(current * 100 / total));
    }
    void OnDownloadFailed(int64_t total, int64_t current, const std::string&, const std::string&) override {
        Add("failed " + std::to_string(current * 100 / total));
    }
    void OnDownloadFinished(int64_t, const std::string&, const std::string&) override { Add("finished"); }
    void OnInstalled(const std::string&, const std::string&) override { Add("installed"); }

private:
    // The callbacks of all listener kinds come through here. Line and thread id are added under
    // one lock, so no reader sees one without the other.
    void Add(const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        threads_.push_back(std::this_thread::get_id());
    }
    // Mutable, so that the const readers can lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::vector<std::thread::id> threads_;
    // The thread that builds the recorder counts as the main one, so a recorder has to be created
    // on the test's own thread.
    const std::thread::id main_ = std::this_thread::get_id();
};

using Lines = std::vector<std::string>;

class AdSdkTest : public EngineTest {
protected:
    // The SDK belongs to the engine: after engine.reset() the sdk pointer is stale until Install
    // runs again with a new engine.
    AdSdk& Install(AdSdkSettings settings) {
        sdk = &AdSdk::Install(*engine, settings);
        return *sdk;
    }
    // Short times that the tests calculate with: a load asked for at 0 is answered at 0.5 and
    // reported cached at 0.6, and an ad shown at time t ends at t + 2.
    static AdSdkSettings Quick() {
        AdSdkSettings s;
        s.latency = 0.5;
        s.duration = 2;
        return s;
    }
    // Its values come back in two places: the reward name in each verdict line, and the whole slot
    // in the SDK's list of requests.
    static AdSdkSlot RewardSlot() {
        return AdSdkSlot::Builder()
            .SetCodeId("945318207")
            .SetSupportDeepLink(true)
            .SetRewardName("rewarded")
            .SetUserID("player")
            .SetOrientation(AdOrientation::Vertical)
            .Build();
    }
    // Loads a rewarded ad and gives it the recorder as its listeners.
    RewardVideoAd LoadReward() {
        AdSdk::CreateAdNative().LoadRewardVideoAd(RewardSlot(), recorder);
        // Its load result and its cached report.
        sdk->DeliverDue(sdk->clock() + sdk->settings().latency + 0.2);
        // The listeners can be attached only now, because recorder->reward is filled by the load
        // callback. Clear comes last, so a test's expected lines begin with the showing.
        recorder->reward.SetRewardAdInteractionListener(recorder);
        recorder->reward.SetDownloadListener(recorder);
        recorder->Clear();
        return recorder->reward;
    }

    // Shared with the SDK, which reports to it later. A test that needs an empty log in mid-run
    // puts a new recorder here.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    AdSdk* sdk = nullptr;
};
}  // namespace

TEST_F(AdSdkTest, ALoadIsAnsweredAfterItsLatencyOnTheSdksOwnThreadAndItsSlotIsKept) {
    Install(Quick());
    AdSdk::CreateAdNative().LoadRewardVideoAd(RewardSlot(), recorder);
    // DeliverDue takes a point on the SDK's clock, not a span, and delivers what is due up to it.
    // At 0.49 the 0.5 s latency has not passed; at exactly 0.5 it has.
    sdk->DeliverDue(0.49);
    EXPECT_TRUE(recorder->lines().empty());
    sdk->DeliverDue(0.5);
    EXPECT_EQ(recorder->lines(), Lines{"reward loaded"});
    sdk->DeliverDue(0.6);
    EXPECT_EQ(recorder->lines(), (Lines{"reward loaded", "reward cached"}));
    EXPECT_TRUE(recorder->OnlyOffTheMainThread());
    EXPECT_TRUE(recorder->reward);

    // The request list shows that the slot reached the SDK with the builder's values, which the
    // callbacks alone would not tell.
    const auto requests = sdk->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, AdSdk::LoadKind::RewardVideo);
    EXPECT_EQ(requests[0].slot.codeId, "945318207");
    EXPECT_TRUE(requests[0].slot.supportDeepLink);
    EXPECT_EQ(requests[0].slot.rewardName, "rewarded");
    EXPECT_EQ(requests[0].slot.userId, "player");
    EXPECT_EQ(requests[0].slot.orientation, AdOrientation::Vertical);
}

TEST_F(AdSdkTest, AnUnfilledLoadReportsTheErrorOfTheSettings) {
    AdSdkSettings s = Quick();
    // No load is filled at 0. Both listener kinds end in the recorder's one OnError, so the same
    // line comes twice, once for each load.
    s.fill = 0;
    s.errorCode = 40018;
    s.errorMessage = "no fill";
    Install(s);
    AdSdk::CreateAdNative().LoadFullScreenVideoAd(AdSdkSlot{}, recorder);
    AdSdk::CreateAdNative().LoadExpressBannerAd(AdSdkSlot{}, recorder);
    sdk->DeliverDue(1);
    EXPECT_EQ(recorder->lines(), (Lines{"error 40018 no fill", "error 40018 no fill"}));
}

TEST_F(AdSdkTest, ThePartialFillFollowsTheSeed) {
    // Runs 24 loads with the given seed and returns one digit for each: 1 for a filled load, 0 for
    // an error.
    auto pattern = [&](uint64_t seed) {
        AdSdkSettings s = Quick();
        s.fill = 0.5;
        s.seed = seed;
        // A fresh SDK for each run; one engine at a time, the old one goes first.
        engine.reset();
        engine = std::make_unique<Engine>();
        Install(s);
        auto rec = std::make_shared<Recorder>();
        // All 24 are asked for at time 0, so the single delivery at 1 s covers their answers at
        // 0.5 and the cached reports at 0.6.
        for (int i = 0; i < 24; ++i) AdSdk::CreateAdNative().LoadFullScreenVideoAd(AdSdkSlot{}, rec);
        sdk->DeliverDue(1);
        std::string out;
        // A filled load reports twice, loaded and cached. The cached line is skipped, or such a
        // load would add two digits and the length would no longer be 24.
        for (const std::string& line : rec->lines())
            if (line != "full cached") out += line == "full loaded" ? '1' : '0';
        return out;
    };
    const std::string first = pattern(42);
    EXPECT_EQ(first.size(), 24u);
    EXPECT_EQ(pattern(42), first);
    // Both digits must occur; a fill of 0.5 that acted like 0 or 1 would repeat itself for the
    // same seed just as well.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(pattern(43), first);
}

TEST_F(AdSdkTest, ARewardedAdReportsWhatItsSettingsSay) {
    // Each case applies a key=value list on top of Quick() and names the full sequence of lines
    // from the showing on. With closeEarly the ad is left after 1 of its 2 seconds.
    struct Case {
        const char* name;
        const char* settings;
        bool closeEarly;
        Lines expected;
    } cases[] = {
        {"watched", "", false, {"show", "idle", "complete", "verify true 1 rewarded", "close"}},
        {"verdict false",
         "verify=false",
         false,
         {"show", "idle", "complete", "verify false 1 rewarded", "close"}},
        {"no verdict", "verify=none", false, {"show", "idle", "complete", "close"}},
        {"verdict after close",
         "verifyAfterClose=true",
         false,
         {"show", "idle", "complete", "close", "verify true 1 rewarded"}},
        {"close twice",
         "close=twice",
         false,
         {"show", "idle", "complete", "verify true 1 rewarded", "close", "close"}},
        {"no close", "close=never", false, {"show", "idle", "complete", "verify true 1 rewarded"}},
        {"closed early", "", true, {"show", "idle", "close"}},
        {"show fails", "showFails=true", false, {"video error"}},
    };
    for (const Case& c : cases) {
        // A new engine, SDK and recorder for each case, so that clock, settings and lines of one
        // case cannot reach the next.
        engine.reset();
        engine = std::make_unique<Engine>();
        recorder = std::make_shared<Recorder>();
        AdSdkSettings s = Quick();
        std::vector<std::string> errors;
        s.ApplyList(c.settings, "case", errors);
        ASSERT_TRUE(errors.empty()) << c.name;
        Install(s);
        const RewardVideoAd ad = LoadReward();
        // LoadReward has moved the clock on by latency plus 0.2, to 0.7 here, so the times below
        // count from this moment instead of from zero.
        const double shown = sdk->clock();
        ad.ShowRewardVideoAd();
        // No time passes in this call; it only lets the SDK handle the showing that was just asked
        // for.
        sdk->DeliverDue(shown);
        EXPECT_EQ(sdk->Screen().showing(), !s.showFails) << c.name;
        if (c.closeEarly) {
            sdk->DeliverDue(shown + 1);
            // Not closable yet, but CloseAd ends the ad all the same. The expected lines are then
            // show, idle and close, with neither complete nor a verdict.
            EXPECT_FALSE(sdk->Screen().closable) << c.name;
            sdk->CloseAd();
        } else {
            // Exactly the 2 s duration, so the ad has played out and offers its close button. When
            // the showing failed there is nothing on screen, and CloseAd must add no line.
            sdk->DeliverDue(shown + 2);
            EXPECT_EQ(sdk->Screen().closable, !s.showFails) << c.name;
            sdk->CloseAd();
        }
        EXPECT_FALSE(sdk->Screen().showing()) << c.name;
        // One more second collects what comes after the closing, such as a late verdict or a
        // second close.
        sdk->DeliverDue(shown + 3);
        EXPECT_EQ(recorder->lines(), c.expected) << c.name;
        // A spent ad does not show again.
        recorder->Clear();
        ad.ShowRewardVideoAd();
        sdk->DeliverDue(shown + 4);
        EXPECT_FALSE(sdk->Screen().showing()) << c.name;
    }
}

TEST_F(AdSdkTest, AViewerWithoutHandsWatchesToTheEndAndAFullScreenAdMayCloseAtOnce) {
    AdSdkSettings s = Quick();
    // Nobody calls CloseAd in the first half; the ad shown at 1 has to close by itself when its 2
    // seconds end at 3.
    s.autoClose = true;
    Install(s);
    AdSdk::CreateAdNative().LoadFullScreenVideoAd(AdSdkSlot{}, recorder);
    sdk->DeliverDue(1);
    recorder->fullScreen.SetFullScreenVideoAdInteractionListener(recorder);
    recorder->Clear();
    recorder->fullScreen.ShowFullScreenVideoAd();
    sdk->DeliverDue(1);
    // Closable from the first moment, unlike the rewarded ad, which must play to its end first.
    EXPECT_TRUE(sdk->Screen().closable);
    EXPECT_EQ(sdk->Screen().kind, AdScreen::Kind::FullScreen);
    sdk->DeliverDue(3);
    EXPECT_FALSE(sdk->Screen().showing());
    // The rewarded runs also have an "idle" line. It belongs to the download listener, which is
    // not attached here.
    EXPECT_EQ(recorder->lines(), (Lines{"show", "complete", "close"}));

    // A full-screen ad left before its end was skipped.
    recorder = std::make_shared<Recorder>();
    AdSdk::CreateAdNative().LoadFullScreenVideoAd(AdSdkSlot{}, recorder);
    sdk->DeliverDue(4);
    recorder->fullScreen.SetFullScreenVideoAdInteractionListener(recorder);
    recorder->fullScreen.ShowFullScreenVideoAd();
    // Shown at 4, the ad would end at 6, so closing it at 4.1 counts as skipped. This recorder was
    // not cleared, so its load lines come first.
    sdk->DeliverDue(4.1);
    sdk->CloseAd();
    sdk->DeliverDue(4.2);
    EXPECT_EQ(recorder->lines(), (Lines{"full loaded", "full cached", "show", "skipped", "close"}));
}

TEST_F(AdSdkTest, ABrokenListenerIsLoggedAndTheSdkGoesOn) {
    Install(Quick());
    LogCapture log;
    const RewardVideoAd ad = LoadReward();
    // Set after the load, so the first callback to throw is the one for the showing.
    recorder->throwOnShow = true;
    ad.ShowRewardVideoAd();
    sdk->DeliverDue(sdk->clock() + 2);
    EXPECT_TRUE(log.Contains("AdSdk: a listener failed: listener broke"));
    // The "idle" that follows "show" in other rewarded runs is absent after the throw, but the ad
    // still completes and gives its verdict. No close is expected because nothing closes the ad.
    EXPECT_EQ(recorder->lines(), (Lines{"show", "complete", "verify true 1 rewarded"}));
}

TEST_F(AdSdkTest, TheAdsBarDownloadsTheAdvertisedAppPausesAndFails) {
    for (const bool fails : {false, true}) {
        engine.reset();
        engine = std::make_unique<Engine>();
        recorder = std::make_shared<Recorder>();
        AdSdkSettings s = Quick();
        // Ten seconds keep the ad running through all the download steps, so no "complete" gets in
        // among the download lines.
        s.duration = 10;
        s.downloadFails = fails;
        Install(s);
        const RewardVideoAd ad = LoadReward();
        ad.ShowRewardVideoAd();
        double t = sdk->clock();
        sdk->DeliverDue(t);
        sdk->ClickAdBar();
        // The first click starts the download, which reports 0 and then, one step later, 25. The
        // variable t carries the clock forward from call to call.
        sdk->DeliverDue(t += AdSdk::kDownloadStep);
        EXPECT_EQ(sdk->Screen().download, AdScreen::Download::Active);
        sdk->ClickAdBar();  // pause
        // Two seconds on pause must not move the download: it resumes below at 25, the value it
        // was paused at.
        sdk->DeliverDue(t += 2);
        EXPECT_EQ(sdk->Screen().download, AdScreen::Download::Paused);
        sdk->ClickAdBar();  // go on
        // Enough steps for either ending: 50, 75, finished and installed when it succeeds, or the
        // failure at 50.
        for (int i = 0; i < 5; ++i) sdk->DeliverDue(t += AdSdk::kDownloadStep);
        const Lines expected =
            fails ? Lines{"show",      "idle",      "bar click", "downloading 0",  "downloading 25",
                          "bar click", "paused 25", "bar click", "downloading 25", "failed 50"}
                  : Lines{"show",           "idle",      "bar click", "downloading 0",  "downloading 25",
                          "bar click",      "paused 25", "bar click", "downloading 25", "downloading 50",
                          "downloading 75", "finished",  "installed"};
        EXPECT_EQ(recorder->lines(), expected) << (fails ? "failing" : "succeeding");
        EXPECT_EQ(sdk->Screen().download, fails ? AdScreen::Download::Failed : AdScreen::Download::Installed);
    }
}

TEST_F(AdSdkTest, TheBannerShowsSlidesAndGoesWhenDestroyed) {
    Install(Quick());
    const AdSdkSlot slot = AdSdkSlot::Builder().SetExpressViewAcceptedSize(320, 50).SetAdCount(1).Build();
    AdSdk::CreateAdNative().LoadExpressBannerAd(slot, recorder);
    sdk->DeliverDue(0.5);
    ASSERT_EQ(recorder->express.size(), 1u);
    const ExpressAd banner = recorder->express[0];
    banner.SetSlideIntervalTime(30000);
    // The interval is in milliseconds, so 30000 means one slide every 30 s. Shown at 0.5, the
    // banner changes at 30.5, and at 31 it is on slide 1.
    EXPECT_EQ(sdk->SlideInterval(banner.handle), 30000);
    // The recorder goes in twice because the banner's own events and those of its dislike dialog
    // have separate listeners.
    AdSdk::GetNativeAdManager().ShowExpressBannerAd(AdSdk::CurrentActivity(), banner.GetNativeHandle(),
                                                    recorder, recorder);
    sdk->DeliverDue(0.5);
    EXPECT_EQ(sdk->Screen().banner, banner.handle);
    sdk->DeliverDue(31);
    EXPECT_EQ(sdk->Screen().bannerSlide, 1);
    sdk->ClickBanner();
    // Negative choices are the ways out of the dialog: -1 reports cancel and -2 refuse. From 0 on
    // the number picks a reason, here the first.
    sdk->DislikeBanner(-1);
    sdk->DislikeBanner(-2);
    sdk->DislikeBanner(0);
    // The clock is already at 31; the call delivers the reports of the clicks without bringing
    // another slide.
    sdk->DeliverDue(31);
    EXPECT_EQ(recorder->lines(),
              (Lines{"express loaded 1", "banner show", "banner rendered 320x50", "banner clicked",
                     "dislike cancel", "dislike refuse", "dislike 0 Not interested"}));
    AdSdk::GetNativeAdManager().DestroyExpressAd(banner.GetNativeHandle());
    // Gone at once, with no delivery in between; handle 0 stands for no banner.
    EXPECT_EQ(sdk->Screen().banner, 0u);
}

TEST_F(AdSdkTest, AdvancingTheClockLetsTheSdkDeliverInItsOwnTime) {
    Install(Quick());
    AdSdk::CreateAdNative().LoadRewardVideoAd(RewardSlot(), recorder);
    // Only the clock moves here. Unlike DeliverDue, this leaves the delivery to the SDK's own
    // thread, so the test has to wait for the lines.
    sdk->AdvanceClock(1);
    // Ten seconds of real time bound the wait; if the lines do not come, the loop ends and the
    // comparison below fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recorder->lines().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(recorder->lines(), (Lines{"reward loaded", "reward cached"}));
    EXPECT_TRUE(recorder->OnlyOffTheMainThread());
}

TEST_F(AdSdkTest, AnEngineEndsItsSdkWithWorkStillPending) {
    Install(Quick());
    for (int i = 0; i < 10; ++i) AdSdk::CreateAdNative().LoadRewardVideoAd(RewardSlot(), recorder);
    // Ends the SDK with ten answers outstanding. None may reach the recorder afterwards, and
    // asking for a loader without an SDK gives an empty one.
    engine.reset();
    EXPECT_EQ(AdSdk::Current(), nullptr);
    EXPECT_FALSE(AdSdk::CreateAdNative());
    EXPECT_TRUE(recorder->lines().empty());
    engine = std::make_unique<Engine>();
}

TEST(AdSdkSettings, SettingsReadFromTextKeepTheirValueWhenBad) {
    struct Case {
        const char* list;
        std::string describes;  // the part of Describe() that must change, or "" for none
        const char* error;      // the one line, or "" for none
    } cases[] = {
        {"fill=0.25", "fill=0.25", ""},
        {"latency=0", "latency=0", ""},
        {"duration=3.5", "duration=3.5", ""},
        {"verify=none", "verify=none", ""},
        {"close=twice", "close=twice", ""},
        {"error=40018:no fill", "error=40018:no fill", ""},
        {" showFails = true ", "showFails=true", ""},
        {"fill=2", "", "--ads: fill takes a number from 0 to 1 (got \"2\"); keeping fill as it was"},
        {"fill=", "", "--ads: fill takes a number from 0 to 1 (got \"\"); keeping fill as it was"},
        {"latency=-1", "",
         "--ads: latency takes seconds from 0 to 3600 (got \"-1\"); keeping latency as it was"},
        {"duration=0", "",
         "--ads: duration takes seconds above 0, at most 600 (got \"0\"); keeping duration as it was"},
        {"verify=yes", "", "--ads: verify takes true, false or none (got \"yes\"); keeping verify as it was"},
        {"close=sometimes", "",
         "--ads: close takes once, twice or never (got \"sometimes\"); keeping close as it was"},
        {"error=oops", "",
         "--ads: error takes CODE:MESSAGE, for example 20001:no ad to show (got \"oops\"); keeping error as "
         "it was"},
        {"enabled=1", "", "--ads: enabled takes true or false (got \"1\"); keeping enabled as it was"},
        {"fil=1", "",
         "--ads: unknown setting \"fil\" (settings: enabled, fill, latency, error, duration, verify, "
         "verifyAfterClose, close, showFails, downloadFails, verifyTwice, verifyBeforeShow); ignored"},
        {"fill", "", "--ads: \"fill\" is not key=value"},
    };
    // The description of untouched settings is the yardstick: a refused value must leave the whole
    // text as it was, not just its own key.
    const std::string defaults = AdSdkSettings{}.Describe();
    for (const Case& c : cases) {
        AdSdkSettings s;
        std::vector<std::string> errors;
        s.ApplyList(c.list, "--ads", errors);
        // An empty error text marks a case that should be accepted, so its first character decides
        // which checks run.
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u) << c.list;
            EXPECT_EQ(errors[0], c.error);
            EXPECT_EQ(s.Describe(), defaults) << c.list;
        } else {
            EXPECT_TRUE(errors.empty()) << c.list << ": " << (errors.empty() ? "" : errors[0]);
            // Looks for the part in its normal form: " showFails = true " must come out as
            // "showFails=true", with the blanks trimmed.
            EXPECT_NE(s.Describe().find(c.describes), std::string::npos) << c.list << " → " << s.Describe();
        }
    }
    // The good settings of a list apply around a bad one.
    AdSdkSettings s;
    std::vector<std::string> errors;
    // The bad entry stands in the middle, so this shows both that reading goes on after an error
    // and that earlier values are kept.
    s.ApplyList("fill=0.5,latency=oops,duration=4", "--ads", errors);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(s.fill, 0.5);
    EXPECT_EQ(s.latency, AdSdkSettings{}.latency);
    EXPECT_EQ(s.duration, 4);
}

TEST(AdSdkSettings, AnAdsDocumentThatCannotBeReadLeavesTheDefaults) {
    // The expected errors quote the JSON library's own parse message, so a library release that
    // words it differently makes this case fail.
    struct Case {
        const char* text;
        std::vector<std::string> errors;
    } cases[] = {
        {R"({"fill": 0.5, "verify": "none", "verifyAfterClose": true})", {}},
        {"{ fill: 1 }",
         {"ads.json cannot be read: [json.exception.parse_error.101] parse error at line 1, column 4: syntax "
          "error "
          "while parsing object key - invalid literal; last read: '{ fi'; expected string literal; using the "
          "built-in advertising settings"}},
        {"[1, 2]", {"ads.json is not a JSON object; using the built-in advertising settings"}},
        {R"({"fill": "lots", "latency": [1], "duration": 2})",
         {"ads.json: fill takes a number from 0 to 1 (got \"lots\"); keeping fill as it was",
          "ads.json: latency takes a plain value; keeping latency as it was"}},
    };
    for (const Case& c : cases) {
        AdSdkSettings s;
        std::vector<std::string> errors;
        s.ApplyJson(c.text, "ads.json", errors);
        // Compares the whole list, so the number and order of the messages count too. In the last
        // case the valid duration must add none.
        EXPECT_EQ(errors, c.errors) << c.text;
    }
    AdSdkSettings s;
    std::vector<std::string> errors;
    // With a readable document the same call has to take over each value, as number, word and
    // flag.
    s.ApplyJson(R"({"fill": 0.5, "verify": "none", "verifyAfterClose": true, "duration": 2})", "ads.json",
                errors);
    EXPECT_EQ(s.fill, 0.5);
    EXPECT_EQ(s.verify, AdSdkSettings::Verdict::None);
    EXPECT_TRUE(s.verifyAfterClose);
    EXPECT_EQ(s.duration, 2);
}

/*
 * Loads, shows and follows up three kinds of ads: rewarded, full-screen and banner. Listeners hand
 * results back through link_, which posts work to the main loop and is cut on destruction, while
 * the loaded ads sit in atomic slots. A rewarded ad stops the game's time, and its payout or close
 * starts it again. Update drives the rest: it refreshes the offer buttons, brings out a
 * full-screen ad that was put off until the level-complete panel has gone, and ends an ad or a
 * standstill that nobody reported as over.
 */
#include "services/AdvertisementManager.h"

#include <algorithm>
#include <utility>

#include "level/LevelController.h"
#include "platform/android/AdSdk.h"
#include "platform/android/AdSdkSlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AdBuildSettings.h"
#include "services/AdvertisementManagerListeners.h"
#include "services/AnalyticsManager.h"
#include "services/RewardRouting.h"
#include "state/GameMaster.h"

namespace {
constexpr int kImageWidth = 1080;
constexpr int kImageHeight = 1920;
constexpr float kBannerWidth = 320;
constexpr float kBannerHeight = 50;

}  // namespace

AdvertisementManager::AdvertisementManager() = default;
AdvertisementManager::~AdvertisementManager() = default;

void AdvertisementManager::Awake() {
    _Instance = this;
    // Every request hands link_ to its listener, so it has to exist before Start makes the first
    // ones.
    link_ = std::make_shared<Link>(this, &Engine::Current().mainThread());
}

void AdvertisementManager::OnDestroy() {
    // After this no listener reaches the manager; one running now finishes first.
    if (link_) link_->Cut();
    // Awake lets a newer manager take the reference, and an older one destroyed later must not
    // clear it.
    if (_Instance == this) _Instance = nullptr;
}

void AdvertisementManager::Start() {
    IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::CreateLog, "Main", "Main", "");
    RequestRewardBasedVideo();
    RequestInterstitial();
    LoadExpressBannerAd();
    // Sets the buttons at once instead of leaving them as authored until the first interval has
    // passed.
    CheckConnection();
}

void AdvertisementManager::Update() {
    if (startInterTimer) interstitialCheck += Time::deltaTime;
    buttonsCheck += Time::deltaTime;
    if (buttonsCheck >= kCheckInterval) {
        buttonsCheck = 0;
        CheckConnection();
    }
    WatchScreen();
    // A put-off ad moves in two steps: Waiting becomes PanelShown when the panel is seen, and the
    // ad shows once the panel is gone again. While another ad holds the screen the state stays
    // PanelShown and is tried again each frame.
    if (due_ != Due::None) {
        const Ref<GameObject> panel =
            PresentOr(WindowManager::_Instance, Ref<GameObject>{}, &WindowManager::levelCompletePanel);
        const bool panelShown = panel && panel->activeInHierarchy();
        if (due_ == Due::Waiting && panelShown) due_ = Due::PanelShown;
        if (due_ == Due::PanelShown && !panelShown && ScreenFree()) ShowDueInterstitial();
    }
    // The toast is timed in unscaled time, so it also goes away while the time scale is 0.
    if (noVideoToast && noVideoToast->activeSelf() && Time::unscaledTimeAsDouble >= toastUntil_)
        noVideoToast->SetActive(false);
}

// ---- Requests ------------------------------------------------------------------------------------------

AdLoader AdvertisementManager::AdNative() {
    // Created on first use. The release store pairs with this acquire load, so a thread that finds
    // the loader also sees its finished setup.
    AdLoader loader = adNative.load(std::memory_order_acquire);
    if (!loader) {
        loader = AdSdk::CreateAdNative();
        adNative.store(loader, std::memory_order_release);
    }
    return loader;
}

// The posted work keeps the bare pointer, not the text, so adType must outlive the call. The
// callers here pass string literals.
void AdvertisementManager::RecordRequest(const char* adType) {
    // The record reads the game's state, so it is made on the main loop whichever thread asked.
    link_->Post([adType](AdvertisementManager&) {
        IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::CreateLog, adType, adType, "");
    });
}

void AdvertisementManager::RequestRewardBasedVideo() {
    // A loaded ad blocks a new request, so whoever replaces one must empty the slot before calling
    // this.
    if (rewardAd.load(std::memory_order_acquire)) {
        Debug::LogError("广告已经加载");
        return;
    }
    const AdSdkSlot slot = AdSdkSlot::Builder()
                               .SetCodeId(AdBuildSettings::kRewardedPlacementId)
                               .SetSupportDeepLink(true)
                               .SetRewardName("rewarded")
                               .SetUserID(AdBuildSettings::kUserId)
                               .SetOrientation(AdOrientation::Vertical)
                               .Build();
    // The listener shares ownership of the link rather than pointing at the manager, so a load
    // that finishes after the manager is gone finds the link cut.
    AdNative().LoadRewardVideoAd(slot, std::make_shared<RewardVideoAdListener>(link_));
    RecordRequest("RewardedVideo");
}

void AdvertisementManager::RequestInterstitial() {
    const AdSdkSlot slot = AdSdkSlot::Builder()
                               .SetCodeId(AdBuildSettings::kFullScreenPlacementId)
                               .SetSupportDeepLink(true)
                               .SetImageAcceptedSize(kImageWidth, kImageHeight)
                               .SetOrientation(AdOrientation::Vertical)
                               .Build();
    AdNative().LoadFullScreenVideoAd(slot, std::make_shared<FullScreenVideoAdListener>(link_));
    RecordRequest("FullScreenVideo");
}

void AdvertisementManager::LoadExpressBannerAd() {
    const AdSdkSlot slot = AdSdkSlot::Builder()
                               .SetCodeId(AdBuildSettings::kBannerPlacementId)
                               .SetExpressViewAcceptedSize(kBannerWidth, kBannerHeight)
                               .SetSupportDeepLink(true)
                               .SetImageAcceptedSize(kImageWidth, kImageHeight)
                               .SetAdCount(1)
                               .SetOrientation(AdOrientation::Horizontal)
                               .Build();
    AdNative().LoadExpressBannerAd(slot, std::make_shared<ExpressAdListener>(link_, 1));
}

void AdvertisementManager::ShowExpressBannerAd() {
    const ExpressAd banner = mExpressBannerAd.load(std::memory_order_acquire);
    // Without a loaded banner the call does nothing; it does not ask for one.
    if (!banner) return;
    banner.SetSlideIntervalTime(kBannerSlideMs);
    auto listener = std::make_shared<ExpressAdInteractionListener>(link_, 1);
    auto dislike = std::make_shared<ExpressAdDislikeCallback>(link_, 1);
    AdSdk::GetNativeAdManager().ShowExpressBannerAd(GetActivity(), banner.GetNativeHandle(),
                                                    std::move(listener), std::move(dislike));
}

// Real time: the wait goes on while a rewarded ad holds the game still.
Routine AdvertisementManager::InterTimer(float delay) {
    co_await WaitRealtime(delay);
    RequestInterstitial();
}

Routine AdvertisementManager::RewardTimer(float delay) {
    co_await WaitRealtime(delay);
    RequestRewardBasedVideo();
}

void AdvertisementManager::LoadInterWithTime() {
    // Stopping the running timer first leaves one pending retry for this kind, so repeated calls
    // push the request back instead of adding requests.
    StopRoutine("InterTimer");
    StartRoutine("InterTimer", InterTimer(kRetryFirst));
}

void AdvertisementManager::LoadRewardWithTime() {
    StopRoutine("RewardTimer");
    StartRoutine("RewardTimer", RewardTimer(kRetryFirst));
}

// Doubles the first delay for each further failure up to the cap: one failure waits kRetryFirst,
// two wait twice that, three four times. The loop ends once the cap is reached, so a long run of
// failures cannot grow the number without bound, and the final min trims the last doubling.
float AdvertisementManager::RetryDelay(int failures) {
    if (failures <= 0) return 0;
    float delay = kRetryFirst;
    for (int i = 1; i < failures && delay < kRetryCap; ++i) delay *= 2;
    return std::min(delay, kRetryCap);
}

void AdvertisementManager::LoadFailed(bool rewarded) {
    // Ad networks often fail to fill; a kind that failed once is not given up for the run.
    int& failures = rewarded ? rewardFailures_ : fullScreenFailures_;
    ++failures;
    const char* name = rewarded ? "RewardTimer" : "InterTimer";
    StopRoutine(name);
    // The two kinds count and wait separately, so a failing rewarded ad does not slow the
    // full-screen one.
    StartRoutine(name, rewarded ? RewardTimer(RetryDelay(failures)) : InterTimer(RetryDelay(failures)));
}

void AdvertisementManager::Loaded(bool rewarded) {
    (rewarded ? rewardFailures_ : fullScreenFailures_) = 0;
    // Only rewarded ads decide whether the buttons can be pressed, so a loaded full-screen ad
    // needs no refresh.
    if (rewarded) CheckConnection();
}

HostActivity AdvertisementManager::GetActivity() {
    HostActivity host = activity.load(std::memory_order_acquire);
    if (!host) {
        host = AdSdk::CurrentActivity();
        activity.store(host, std::memory_order_release);
    }
    return host;
}

NativeAdManager AdvertisementManager::GetNativeAdManager() {
    if (!mNativeAdManager) {
        // Called for its side effect of caching the activity before the manager is fetched; the
        // result is not needed here.
        GetActivity();
        mNativeAdManager = AdSdk::GetNativeAdManager();
    }
    return mNativeAdManager;
}

// Empties both slots, after which RequestRewardBasedVideo is no longer held back by a loaded ad.
// The banner is not touched.
void AdvertisementManager::DisposeAds() {
    rewardAd.store(RewardVideoAd{}, std::memory_order_release);
    fullScreenVideoAd.store(FullScreenVideoAd{}, std::memory_order_release);
}

// ---- Readiness and full-screen ads ---------------------------------------------------------------------

void AdvertisementManager::CheckConnection() {
    const RewardVideoAd loaded = rewardAd.load(std::memory_order_acquire);
    // The ad on the screen is spent already, though it stays loaded until its close.
    const bool spent = watched_.rewarded && watched_.ad == loaded.handle;
    // A test build is ready without an ad because ShowReward pays there without showing one.
    const bool ready = (loaded && !spent) || ConfigInTest();
    for (const Ref<Button>& button : buttons)
        if (button) button->interactable = ready;
    isReady = ready;
}

// False means that no ad shows now, though one may have been put off until the level-complete
// panel closes. The conditions are tested at this call and not again when the put-off ad comes
// out.
bool AdvertisementManager::ShowInterstitial() {
    ++interstitialRequests;
    if (GameMaster::noAd) return false;
    if (!ConfigBool("interstitialEnable")) return false;
    if (ConfigInTest()) return false;
    const FullScreenVideoAd ad = fullScreenVideoAd.load(std::memory_order_acquire);
    if (!ad) {
        Debug::LogError("请先加载广告");
        return false;
    }
    // The wait must be longer than the delay, not equal to it. With a missing key the delay reads
    // as 0, and a clock just reset to 0 still refuses.
    if (!(interstitialCheck > ConfigFloat("interstitialDelay"))) return false;
    if (GameMaster::level < ConfigInt("interstitialMinLevel")) return false;
    if (LevelEnding()) {
        // Over the payout show the player would never see what they played for: the ad waits for the
        // level-complete panel's choice.
        due_ = Due::Waiting;
        return false;
    }
    ShowFullScreen(ad);
    return true;
}

void AdvertisementManager::ShowFullScreen(FullScreenVideoAd ad) {
    // Whichever shows first is the one that was due.
    due_ = Due::None;
    interstitialCheck = 0;
    IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::Log_Event, "Interstitial_Shown");
    // The watch is set before the ad is shown, so its outcome record is in place for whatever the
    // show sets off.
    Watch(ad.handle, false);
    ad.ShowFullScreenVideoAd();
    FullScreenVideoAd shown = ad;
    // The slot is emptied only if it still holds this ad; a newer one stored in the meantime
    // stays. A copy is passed because a failed exchange overwrites its first argument.
    fullScreenVideoAd.compare_exchange_strong(shown, FullScreenVideoAd{}, std::memory_order_acq_rel);
}

// True from the moment a started level has no objects left or its bonus is complete, which is when
// the payout is on view.
bool AdvertisementManager::LevelEnding() const {
    const LevelController* level = LevelController::_Instance.get();
    return level && level->isGameStarted && (level->allObjects.empty() || level->bonusComplete);
}

bool AdvertisementManager::ScreenFree() const {
    const AdSdk* sdk = AdSdk::Current();
    // An ad still under watch counts as holding the screen even when the SDK shows nothing, which
    // covers the moments before it appears and the grace time after it leaves.
    return !watched_.ad && !(sdk && sdk->Screen().showing());
}

void AdvertisementManager::ShowDueInterstitial() {
    // Cleared before the slot is looked at, so a due ad that is no longer loaded is dropped and
    // does not turn up later.
    due_ = Due::None;
    if (const FullScreenVideoAd ad = fullScreenVideoAd.load(std::memory_order_acquire)) ShowFullScreen(ad);
}

void AdvertisementManager::SetInterTime(bool _start) {
    if (_start) {
        // The next level starts: a full-screen ad that waited for the panel's choice shows first, unless a
        // rewarded ad is still on the screen (the tripled payout starts the next level), after which it
        // follows; one whose panel never came is dropped.
        if (due_ == Due::PanelShown && ScreenFree()) ShowDueInterstitial();
        if (due_ == Due::Waiting) due_ = Due::None;
        startInterTimer = true;
    } else {
        if (due_ == Due::Waiting) due_ = Due::None;
        // The clock goes back to zero when it stops, not when it starts, so a second start call
        // does not lose the time already counted.
        interstitialCheck = 0;
        startInterTimer = false;
    }
}

Routine AdvertisementManager::SetTime(int t) {
    Time::timeScale = static_cast<float>(t);
    co_await NextFrame();
}

// Goes through the link so that it can be called from a listener's thread: the routine is started
// on the main loop, and the time scale changes then, not at the call.
void AdvertisementManager::PostSetTime(int t) {
    link_->Post([t](AdvertisementManager& manager) { manager.StartRoutine("SetTime", manager.SetTime(t)); });
}

// ---- Rewarded ads --------------------------------------------------------------------------------------

void AdvertisementManager::ShowReward(std::string mod) {
    modeString = std::move(mod);
    if (ConfigInTest()) {
        OnCompleteRewardedShow();
        return;
    }
    if (isReady) {
        // A rewarded ad also restarts the spacing, so a full-screen ad does not follow close
        // behind it.
        interstitialCheck = 0;
        ShowRewardedVideo();
    } else {
        ShowNoVideo();
    }
}

bool AdvertisementManager::RewardAvailable() const {
    // isReady is as old as the last CheckConnection, so the loaded ad is asked for as well.
    return ConfigInTest() || (isReady && rewardedLoaded());
}

void AdvertisementManager::ShowNoVideo() {
    Debug::Log("No rewarded video can show now; the offer stays");
    if (!noVideoToast) return;
    if (noVideoText)
        noVideoText->text =
            Localization::Has("noVideo") ? Localization::Get("noVideo") : std::string("No video right now");
    noVideoToast->SetActive(true);
    // A second refusal while the toast is up moves its end further out.
    toastUntil_ = Time::unscaledTimeAsDouble + kToastSeconds;
}

void AdvertisementManager::ShowRewardBaseAd() {
    if (isReady) {
        interstitialCheck = 0;
        ShowRewardedVideo();
    }
}

void AdvertisementManager::ShowRewardedVideo() {
    const RewardVideoAd ad = rewardAd.load(std::memory_order_acquire);
    // isReady can lag behind the slot, so the ad is checked again; an empty slot ends in the toast
    // with the game still running.
    if (!ad) {
        Debug::LogError("请先加载广告");
        ShowNoVideo();
        return;
    }
    PostSetTime(0);
    Watch(ad.handle, true);
    // The ad keeps the offer it is shown for, whatever the player asks for before its verdict.
    watched_.outcome->mode = modeString;
    ad.ShowRewardVideoAd();
    // The ad is under watch now and counts as spent, so this turns the buttons off at once, except
    // in a test build.
    CheckConnection();
}

Routine AdvertisementManager::CompleteRewardedVideo() {
    OnCompleteRewardedShow();
    co_await NextFrame();
}

Routine AdvertisementManager::CompleteRewardedVideo(std::shared_ptr<AdOutcome> outcome) {
    const AdSdk* sdk = AdSdk::Current();
    const AdScreen screen = sdk ? sdk->Screen() : AdScreen{};
    // The payout follows the offer stored with the ad, not the latest request. If that ad is still
    // on the screen, time is left stopped until it closes.
    Pay(outcome->mode, screen.showing() && screen.ad == outcome->ad);
    // An offer asked for while the ad ran has a different mode and is kept.
    if (modeString == outcome->mode) modeString.clear();
    co_await NextFrame();
}

void AdvertisementManager::OnCompleteRewardedShow() {
    Pay(modeString, false);
    modeString.clear();
}

void AdvertisementManager::Pay(const std::string& mode, bool adOnScreen) {
    if (!adOnScreen) PostSetTime(kPlayTimeScale);
    RewardRouting::Grant(mode);
    // Set directly as well as by the post above, so the game runs on return whatever Grant did to
    // the time scale.
    if (!adOnScreen) Time::timeScale = kPlayTimeScale;
}

// ---- Never a frozen game -------------------------------------------------------------------------------

void AdvertisementManager::Watch(uint64_t ad, bool rewarded) {
    watched_ = {ad, rewarded, 0, link_->Outcome(ad)};
}

void AdvertisementManager::WatchScreen() {
    const AdSdk* sdk = AdSdk::Current();
    const AdScreen screen = sdk ? sdk->Screen() : AdScreen{};
    // Unscaled, because the time scale is 0 during a rewarded ad and scaled time would never reach
    // the grace limit.
    const float dt = Time::unscaledDeltaTime;
    if (watched_.ad) {
        // One frame with the watched ad on the screen sets the count back to 0, so only an
        // unbroken absence of kResumeGrace ends the watch. A different ad on the screen counts as
        // absence.
        watched_.offScreen = screen.showing() && screen.ad == watched_.ad ? 0 : watched_.offScreen + dt;
        if (watched_.offScreen >= kResumeGrace) {
            // Whoever comes first counts the close: the SDK's report or this.
            if (!watched_.outcome->closed.exchange(true)) CloseUnreported(watched_.ad, watched_.rewarded);
            watched_ = {};
        }
    }
    // Works without any watched ad: a time scale of 0 with no ad on the screen is lifted after the
    // grace time. Code that stops time for a pause of its own would be resumed by this too.
    if (Time::timeScale == 0 && !screen.showing()) {
        frozenFor_ += dt;
        if (frozenFor_ >= kResumeGrace) {
            Debug::LogWarning("The game stood still with no ad on the screen; it runs again");
            PostSetTime(kPlayTimeScale);
            frozenFor_ = 0;
        }
    } else {
        frozenFor_ = 0;
    }
}

// Stands in for the missing close report: forget the ad, empty its slot, load the next one and let
// time run. No reward is paid here.
void AdvertisementManager::CloseUnreported(uint64_t ad, bool rewarded) {
    Debug::LogWarning(std::string(rewarded ? "The rewarded" : "The full-screen") +
                      " ad left the screen without a close report; it counts as closed");
    link_->Forget(ad);
    if (rewarded) {
        RewardVideoAd expected{ad};
        // Emptied before the request below, which would refuse to load while the slot is full. The
        // exchange leaves a newer ad in place.
        rewardAd.compare_exchange_strong(expected, RewardVideoAd{}, std::memory_order_acq_rel);
        RequestRewardBasedVideo();
        CheckConnection();
    } else {
        FullScreenVideoAd expected{ad};
        fullScreenVideoAd.compare_exchange_strong(expected, FullScreenVideoAd{}, std::memory_order_acq_rel);
        RequestInterstitial();
    }
    PostSetTime(kPlayTimeScale);
    // The resume is only posted, so the standstill count starts over and does not raise a second
    // resume for the same stop.
    frozenFor_ = 0;
}

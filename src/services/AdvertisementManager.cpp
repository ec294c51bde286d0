/*
 * Requests, shows and replaces the rewarded, full-screen and banner ads, and makes sure the game
 * runs again after one. Requests hand the SDK listeners that hold a shared link to the manager,
 * and loaded ads wait in atomic slots until they are shown. Showing a rewarded ad freezes the time
 * scale; its completion grants the reward named by the last ShowReward and sets the scale back.
 * Each frame a watch compares the ad last shown with what the SDK has on screen, and counts the ad
 * as closed when no report of it comes.
 */
#include "services/AdvertisementManager.h"

#include <utility>

#include "platform/android/AdSdk.h"
#include "platform/android/AdSdkSlot.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "services/ABTest_Script.h"
#include "services/AdBuildSettings.h"
#include "services/AdvertisementManagerListeners.h"
#include "services/AnalyticsManager.h"
#include "services/RewardRouting.h"
#include "state/GameMaster.h"

namespace {
constexpr float kReloadDelay = 5;
constexpr int kImageWidth = 1080;
constexpr int kImageHeight = 1920;
constexpr float kBannerWidth = 320;
constexpr float kBannerHeight = 50;

// These helpers also work when no configuration client exists: the build then counts as no test
// build, flags read as false and numbers as 0. Interstitials are therefore off without a client.
bool InTest() {
    return ABTest_Script::_Instance && ABTest_Script::_Instance->isInTest;
}
bool ConfigBool(const char* key) {
    return ABTest_Script::_Instance && ABTest_Script::_Instance->GetAsBool(key);
}
int ConfigInt(const char* key) {
    return ABTest_Script::_Instance ? ABTest_Script::_Instance->GetAsInt(key) : 0;
}
float ConfigFloat(const char* key) {
    return ABTest_Script::_Instance ? ABTest_Script::_Instance->GetAsFloat(key) : 0;
}
}  // namespace

AdvertisementManager::AdvertisementManager() = default;
AdvertisementManager::~AdvertisementManager() = default;

void AdvertisementManager::Awake() {
    _Instance = this;
    // Made before Start, whose requests pass it to their listeners. Because they share it, a late
    // SDK callback still finds a living link after the manager is gone.
    link_ = std::make_shared<Link>(this, &Engine::Current().mainThread());
}

void AdvertisementManager::OnDestroy() {
    // After this no listener reaches the manager; one running now finishes first.
    if (link_) link_->Cut();
    // Awake overwrites the reference without a check, so it may by now belong to a newer manager
    // and must then be left alone.
    if (_Instance == this) _Instance = nullptr;
}

void AdvertisementManager::Start() {
    if (AnalyticsManager::_Instance) AnalyticsManager::_Instance->CreateLog("Main", "Main", "");
    RequestRewardBasedVideo();
    RequestInterstitial();
    LoadExpressBannerAd();
    // Sets the buttons at once instead of leaving them in their authored state until the first
    // interval has passed.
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
}

// ---- Requests ------------------------------------------------------------------------------------------

AdLoader AdvertisementManager::AdNative() {
    // The acquire here pairs with the release below, so a thread that sees the stored loader also
    // sees it fully set up.
    AdLoader loader = adNative.load(std::memory_order_acquire);
    if (!loader) {
        loader = AdSdk::CreateAdNative();
        adNative.store(loader, std::memory_order_release);
    }
    return loader;
}

// The pointer is used later, when the posted task runs, so callers must pass text that lives on,
// as the string literals in this class do.
void AdvertisementManager::RecordRequest(const char* adType) {
    // The record reads the game's state, so it is made on the main loop whichever thread asked.
    link_->Post([adType](AdvertisementManager&) {
        if (AnalyticsManager::_Instance) AnalyticsManager::_Instance->CreateLog(adType, adType, "");
    });
}

void AdvertisementManager::RequestRewardBasedVideo() {
    // Only one rewarded ad is held at a time. A used ad has to be taken out of the slot before a
    // new one is requested, or the request ends here.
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
    // Until a banner has been loaded into the slot there is nothing to show, and the call does
    // nothing.
    if (!banner) return;
    banner.SetSlideIntervalTime(kBannerSlideMs);
    auto listener = std::make_shared<ExpressAdInteractionListener>(link_, 1);
    auto dislike = std::make_shared<ExpressAdDislikeCallback>(link_, 1);
    AdSdk::GetNativeAdManager().ShowExpressBannerAd(GetActivity(), banner.GetNativeHandle(),
                                                    std::move(listener), std::move(dislike));
}

Routine AdvertisementManager::InterTimer() {
    co_await Wait(kReloadDelay);
    RequestInterstitial();
}

Routine AdvertisementManager::RewardTimer() {
    co_await Wait(kReloadDelay);
    RequestRewardBasedVideo();
}

void AdvertisementManager::LoadInterWithTime() {
    // Stopping first restarts the delay, so repeated calls end in a single request: with a delay
    // of 5, calls at 0 and 3 lead to one request at 8.
    StopRoutine("InterTimer");
    StartRoutine("InterTimer", InterTimer());
}

void AdvertisementManager::LoadRewardWithTime() {
    // Same restart as for the interstitial. If a rewarded ad has reached the slot by the time the
    // delay ends, the request itself turns back.
    StopRoutine("RewardTimer");
    StartRoutine("RewardTimer", RewardTimer());
}

HostActivity AdvertisementManager::GetActivity() {
    HostActivity host = activity.load(std::memory_order_acquire);
    // An empty result is not held on to: the next call finds the slot still empty and asks the SDK
    // again.
    if (!host) {
        host = AdSdk::CurrentActivity();
        activity.store(host, std::memory_order_release);
    }
    return host;
}

NativeAdManager AdvertisementManager::GetNativeAdManager() {
    if (!mNativeAdManager) {
        GetActivity();
        mNativeAdManager = AdSdk::GetNativeAdManager();
    }
    return mNativeAdManager;
}

void AdvertisementManager::DisposeAds() {
    // Only the two slots are emptied. No new ad is requested, and an ad being watched stays
    // watched.
    rewardAd.store(RewardVideoAd{}, std::memory_order_release);
    fullScreenVideoAd.store(FullScreenVideoAd{}, std::memory_order_release);
}

// ---- Readiness and full-screen ads ---------------------------------------------------------------------

void AdvertisementManager::CheckConnection() {
    // A test build is ready without an ad because ShowReward grants the reward there directly.
    // Between two checks `isReady` can lag behind the slot, which is why ShowRewardedVideo looks
    // at the slot again.
    const bool ready = rewardAd.load(std::memory_order_acquire) || InTest();
    for (const Ref<Button>& button : buttons)
        if (button) button->interactable = ready;
    isReady = ready;
}

bool AdvertisementManager::ShowInterstitial() {
    // Counts the calls, including those refused below. The result is true only when an ad was
    // handed to the SDK.
    ++interstitialRequests;
    if (GameMaster::noAd) return false;
    if (!ConfigBool("interstitialEnable")) return false;
    if (InTest()) return false;
    const FullScreenVideoAd ad = fullScreenVideoAd.load(std::memory_order_acquire);
    if (!ad) {
        Debug::LogError("请先加载广告");
        return false;
    }
    // The time must be strictly above the delay: with a delay of 30, exactly 30 is refused. The
    // level test below includes its limit, so a minimum of 3 lets level 3 through.
    if (!(interstitialCheck > ConfigFloat("interstitialDelay"))) return false;
    if (GameMaster::level < ConfigInt("interstitialMinLevel")) return false;
    interstitialCheck = 0;
    if (AnalyticsManager::_Instance) AnalyticsManager::_Instance->Log_Event("Interstitial_Shown");
    // Begun before the ad is shown, so the shared close flag is already in hand when the SDK can
    // first report.
    Watch(ad.handle, false);
    ad.ShowFullScreenVideoAd();
    FullScreenVideoAd shown = ad;
    // Clears the slot only if it still holds the ad just shown; one loaded in the meantime stays.
    // The exchange may write to its expected value, hence the separate copy.
    fullScreenVideoAd.compare_exchange_strong(shown, FullScreenVideoAd{}, std::memory_order_acq_rel);
    return true;
}

void AdvertisementManager::SetInterTime(bool _start) {
    if (_start) {
        // Starting keeps the time counted so far, while stopping drops it, so after a stop the
        // full delay has to pass again.
        startInterTimer = true;
    } else {
        interstitialCheck = 0;
        startInterTimer = false;
    }
}

Routine AdvertisementManager::SetTime(int t) {
    Time::timeScale = static_cast<float>(t);
    co_await NextFrame();
}

void AdvertisementManager::PostSetTime(int t) {
    // Goes through the link so that the time scale is changed on the main loop, whichever thread
    // asks.
    link_->Post([t](AdvertisementManager& manager) { manager.StartRoutine("SetTime", manager.SetTime(t)); });
}

// ---- Rewarded ads --------------------------------------------------------------------------------------

void AdvertisementManager::ShowReward(std::string mod) {
    // Kept until OnCompleteRewardedShow uses it, because the ad's completion does not carry the
    // name of the reward.
    modeString = std::move(mod);
    if (InTest()) {
        OnCompleteRewardedShow();
        return;
    }
    if (isReady) {
        interstitialCheck = 0;
        ShowRewardedVideo();
    }
}

void AdvertisementManager::ShowRewardBaseAd() {
    // Shows the ad for whatever reward name `modeString` already holds; unlike ShowReward it
    // neither sets one nor grants directly in a test build.
    if (isReady) {
        interstitialCheck = 0;
        ShowRewardedVideo();
    }
}

void AdvertisementManager::ShowRewardedVideo() {
    const RewardVideoAd ad = rewardAd.load(std::memory_order_acquire);
    // Checked before the freeze: stopping time without an ad to show would leave the game still
    // until WatchScreen's grace ran out.
    if (!ad) {
        Debug::LogError("请先加载广告");
        return;
    }
    PostSetTime(0);
    Watch(ad.handle, true);
    ad.ShowRewardVideoAd();
}

Routine AdvertisementManager::CompleteRewardedVideo() {
    OnCompleteRewardedShow();
    co_await NextFrame();
}

void AdvertisementManager::OnCompleteRewardedShow() {
    PostSetTime(kPlayTimeScale);
    if (AnalyticsManager::_Instance) AnalyticsManager::_Instance->Log_Event("AllRewardsCount");
    // The name is cleared only after it was passed on, so each stored name is granted once.
    RewardRouting::Grant(modeString);
    modeString.clear();
    Time::timeScale = kPlayTimeScale;
}

// ---- Never a frozen game -------------------------------------------------------------------------------

void AdvertisementManager::Watch(uint64_t ad, bool rewarded) {
    // One ad is watched at a time, and a new one replaces the last. The outcome comes from the
    // link, so the watch and the SDK's report test the same close flag.
    watched_ = {ad, rewarded, 0, link_->Outcome(ad)};
}

void AdvertisementManager::WatchScreen() {
    const AdSdk* sdk = AdSdk::Current();
    const AdScreen screen = sdk ? sdk->Screen() : AdScreen{};
    // Unscaled time, because these clocks must run on while the time scale is 0.
    const float dt = Time::unscaledDeltaTime;
    if (watched_.ad) {
        // Any frame with this ad on screen sets the count back to 0, so only an unbroken absence
        // reaches the grace. The wait before the ad first appears counts as well.
        watched_.offScreen = screen.showing() && screen.ad == watched_.ad ? 0 : watched_.offScreen + dt;
        if (watched_.offScreen >= kResumeGrace) {
            // Whoever comes first counts the close: the SDK's report or this.
            if (!watched_.outcome->closed.exchange(true)) CloseUnreported(watched_.ad, watched_.rewarded);
            // The watch ends whether or not the SDK's report came first; otherwise the same ad
            // would be examined again every frame.
            watched_ = {};
        }
    }
    // A second clock, independent of the watched ad: it ends any standstill with no ad on screen,
    // whatever set the scale to 0.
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

void AdvertisementManager::CloseUnreported(uint64_t ad, bool rewarded) {
    Debug::LogWarning(std::string(rewarded ? "The rewarded" : "The full-screen") +
                      " ad left the screen without a close report; it counts as closed");
    link_->Forget(ad);
    if (rewarded) {
        RewardVideoAd expected{ad};
        // Empties the slot only if this ad is still in it, which lets the request below go
        // through. If a newer ad has taken its place, that one stays and the request turns back.
        // No reward is granted on this path.
        rewardAd.compare_exchange_strong(expected, RewardVideoAd{}, std::memory_order_acq_rel);
        RequestRewardBasedVideo();
    } else {
        FullScreenVideoAd expected{ad};
        fullScreenVideoAd.compare_exchange_strong(expected, FullScreenVideoAd{}, std::memory_order_acq_rel);
        RequestInterstitial();
    }
    PostSetTime(kPlayTimeScale);
    // Starts the standstill clock afresh, so it does not call for a second resume while the one
    // just posted is on its way.
    frozenFor_ = 0;
}

#pragma once
// Keeps one rewarded and one full-screen ad loaded through the advertising SDK, shows the banner, decides
// when a full-screen ad may show, keeps the rewarded-ad buttons enabled only while a rewarded ad can show,
// and routes a watched rewarded ad to its reward.
//
// Threads: the SDK calls the nested listeners on its own thread. They store or clear the loaded-ad
// references (atomics: release store, acquire load), start new requests and show the banner there;
// everything that touches the game (time scale, rewards, analytics) goes to the main-thread queue.
// Whatever the SDK reports, once an ad has left the screen the game runs again within a second and a
// rewarded ad pays at most once.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/android/AdSdkAds.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

class Button;
class MainThreadQueue;

class AdvertisementManager : public Component {
public:
    static inline Ref<AdvertisementManager> _Instance;

    class RewardVideoAdListener;
    class FullScreenVideoAdListener;
    class ExpressAdListener;
    class ExpressAdInteractionListener;
    class ExpressAdDislikeCallback;
    class FullScreenAdInteractionListener;
    class RewardAdInteractionListener;
    class AppDownloadListener;
    class Link;
    struct AdOutcome;

    // Play runs at this time scale; a rewarded ad stops the game and every close and reward restores it.
    static constexpr int kPlayTimeScale = 2;
    // Seconds of real time an ad may be off the screen (not yet shown, or gone) before the game resumes
    // on its own and the ad counts as closed.
    static constexpr float kResumeGrace = 0.5f;
    static constexpr float kCheckInterval = 3.0f;
    static constexpr int kBannerSlideMs = 30000;

    std::vector<Ref<Button>> buttons;

private:
    std::string modeString;

public:
    float interstitialCheck = 0;
    bool startInterTimer = false;

private:
    float buttonsCheck = 0;

public:
    bool isReady = false;

private:
    std::atomic<AdLoader> adNative;
    std::atomic<RewardVideoAd> rewardAd;
    std::atomic<FullScreenVideoAd> fullScreenVideoAd;
    std::atomic<HostActivity> activity;
    NativeAdManager mNativeAdManager;
    std::atomic<ExpressAd> mExpressFeedad;
    std::atomic<ExpressAd> mExpressBannerAd;

public:
    // Calls of ShowInterstitial, shown or not (tests and tools count them).
    int interstitialRequests = 0;

    AdvertisementManager();
    ~AdvertisementManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Advertising.
    bool ShowInterstitial();
    void SetInterTime(bool _start);
    Routine SetTime(int t);
    void RequestRewardBasedVideo();
    void RequestInterstitial();
    void LoadExpressBannerAd();
    void ShowExpressBannerAd();
    void CheckConnection();
    void LoadInterWithTime();
    void LoadRewardWithTime();
    HostActivity GetActivity();
    NativeAdManager GetNativeAdManager();
    void DisposeAds();
    AdLoader AdNative();

    // Reward routing.
    void ShowReward(std::string mod);
    void ShowRewardBaseAd();
    void ShowRewardedVideo();
    Routine CompleteRewardedVideo();
    void OnCompleteRewardedShow();

    // The mode of the pending reward; "" when none is pending.
    const std::string& pendingMode() const { return modeString; }
    bool rewardedLoaded() const { return static_cast<bool>(rewardAd.load(std::memory_order_acquire)); }
    bool fullScreenLoaded() const {
        return static_cast<bool>(fullScreenVideoAd.load(std::memory_order_acquire));
    }
    bool bannerLoaded() const { return static_cast<bool>(mExpressBannerAd.load(std::memory_order_acquire)); }

private:
    Routine InterTimer();
    Routine RewardTimer();
    // Runs SetTime(t) from the main-thread queue, as every time-scale change goes.
    void PostSetTime(int t);
    // Has the analytics manager make the record of a request, on the main loop.
    void RecordRequest(const char* adType);
    void Watch(uint64_t ad, bool rewarded);
    void WatchScreen();
    // The SDK never reported the close of an ad that has left the screen: what its close would do.
    void CloseUnreported(uint64_t ad, bool rewarded);

    std::shared_ptr<Link> link_;
    // The ad shown last, until it has left the screen.
    struct Watched {
        uint64_t ad = 0;
        bool rewarded = false;
        float offScreen = 0;
        std::shared_ptr<AdOutcome> outcome;
    };
    Watched watched_;
    // Real seconds the game has stood still with no ad on screen.
    float frozenFor_ = 0;
};

#pragma once
// Keeps one rewarded and one full-screen ad loaded through the advertising SDK, shows the banner, decides
// when a full-screen ad may show, keeps the rewarded-ad buttons enabled only while a rewarded ad can show,
// and routes a watched rewarded ad to its reward.
//
// Threads: the SDK calls the nested listeners on its own thread. They store or clear the loaded-ad
// references (atomics: release store, acquire load), start new requests and show the banner there;
// everything that touches the game (time scale, rewards, analytics) goes to the main-thread queue.
// Whatever the SDK reports, once an ad has left the screen the game runs again within a second and a
// rewarded ad pays at most once, for the offer it was shown for. A reward verified while its ad is still
// on the screen is paid at once, but the game stands still until the ad has gone.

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
class GameObject;
class MainThreadQueue;
class Text;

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
    // A failed load is asked for again after this many real seconds, doubled after each further
    // failure up to kRetryCap; a fill starts again from the first delay.
    static constexpr float kRetryFirst = 5;
    static constexpr float kRetryCap = 120;
    // Real seconds the "no video" notice stays up.
    static constexpr float kToastSeconds = 2;

    std::vector<Ref<Button>> buttons;
    // The notice a rewarded offer answers with when no ad can show; the scene builds it.
    Ref<GameObject> noVideoToast;
    Ref<Text> noVideoText;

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

    // Real seconds before a failed load of `failures` failures in a row is asked for again.
    static float RetryDelay(int failures);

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
    // A rewarded ad would show now (or the test build grants at once): what an offer checks before it
    // gives itself up for the ad.
    bool RewardAvailable() const;
    // The short notice of a rewarded offer pressed while no ad can show.
    void ShowNoVideo();

    // The mode of the pending reward; "" when none is pending.
    const std::string& pendingMode() const { return modeString; }
    bool rewardedLoaded() const { return static_cast<bool>(rewardAd.load(std::memory_order_acquire)); }
    bool fullScreenLoaded() const {
        return static_cast<bool>(fullScreenVideoAd.load(std::memory_order_acquire));
    }
    bool bannerLoaded() const { return static_cast<bool>(mExpressBannerAd.load(std::memory_order_acquire)); }
    // A full-screen ad allowed at a level's end waits for the level-complete panel's choice.
    bool interstitialDue() const { return due_ != Due::None; }
    int rewardFailures() const { return rewardFailures_; }

private:
    Routine InterTimer(float delay);
    Routine RewardTimer(float delay);
    Routine CompleteRewardedVideo(std::shared_ptr<AdOutcome> outcome);
    // Records the reward's events and grants `mode`; the time scale goes back to play unless the ad it
    // was watched for is still on the screen (its close does that).
    void Pay(const std::string& mode, bool adOnScreen);
    // A load of the kind failed (SDK thread): it is asked for again after the backoff, on the main loop.
    void LoadFailed(bool rewarded);
    void Loaded(bool rewarded);
    // Shows the full-screen ad itself, once every rule has let it.
    void ShowFullScreen(FullScreenVideoAd ad);
    void ShowDueInterstitial();
    // No ad is on the screen or just leaving it.
    bool ScreenFree() const;
    bool LevelEnding() const;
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
    // Load failures in a row, per kind; main loop only.
    int rewardFailures_ = 0;
    int fullScreenFailures_ = 0;
    // A full-screen ad due at the level's end: waiting for the level-complete panel, then for its choice.
    enum class Due { None, Waiting, PanelShown };
    Due due_ = Due::None;
    double toastUntil_ = 0;
};

#pragma once
// The advertising SDK stand-in: an ad loader, rewarded, full-screen and express-banner ads, and the
// listeners they report to, all on a worker thread of its own. It behaves as its settings say (fill,
// latency, verdict, close reports, ad length) and keeps every slot it was asked to load.
//
// Its clock is the runner's: the main loop hands it the time before each frame. With DeliverDue the
// loop also waits until every callback due by then has run on the worker, so a seeded headless run sees
// them at the same frames every time; with AdvanceClock the worker delivers in its own time, as a
// device's SDK would. Nothing is delivered while nobody moves the clock.
//
// One AdSdk is installed at a time, on an engine; it stops (and joins its thread) with that engine. In
// the browser there are no threads: the SDK delivers inside the clock's calls, on the main loop.
// Handles (AdSdkAds.h) and the entry points below may be used from any thread; Screen and the player's
// actions are for the main loop.
//
// While a session is recorded or replayed (platform/replay/SessionTape.h), DeliverDue hands the session
// tape every callback it delivered, by its order and due time, so a replay checks that the SDK, stepped
// by the same frames, delivers the same ones at the same frames.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/android/AdSdkAds.h"
#include "platform/android/AdSdkSettings.h"
#include "platform/android/AdSdkSlot.h"
#include "platform/loop/Engine.h"

// What the player sees of the SDK right now.
struct AdScreen {
    enum class Kind { None, Rewarded, FullScreen };
    enum class Download { None, Active, Paused, Failed, Finished, Installed };

    Kind kind = Kind::None;
    uint64_t ad = 0;
    double shownAt = 0;
    double length = 0;
    double now = 0;
    // The close control is there: at once for a full-screen ad, at the end for a rewarded one.
    bool closable = false;
    Download download = Download::None;
    float downloadProgress = 0;
    // The express banner on screen (0: none) and which of its slides shows.
    uint64_t banner = 0;
    int bannerSlide = 0;

    bool showing() const { return kind != Kind::None; }
    double remaining() const { return shownAt + length > now ? shownAt + length - now : 0; }
};

class AdSdk final : public Engine::Facility {
public:
    enum class LoadKind { RewardVideo, FullScreenVideo, ExpressBanner };
    struct Request {
        LoadKind kind;
        AdSdkSlot slot;
        double at;
    };

    // The reason the banner's dislike control gives.
    static constexpr const char* kDislikeReason = "Not interested";
    // Seconds between the steps of an advertised app's download (a quarter each).
    static constexpr double kDownloadStep = 0.5;
    // A verdict that follows the close comes this long after it; a second close report too.
    static constexpr double kLateReport = 0.25;

    static AdSdk& Install(Engine& engine, AdSdkSettings settings);
    static AdSdk* Current();
    ~AdSdk() override;

    // The SDK's entry points, as the game's code calls them.
    static AdLoader CreateAdNative();
    static NativeAdManager GetNativeAdManager();
    static HostActivity CurrentActivity();

    // The runner's clock, in seconds; it never goes back.
    void AdvanceClock(double now);
    void DeliverDue(double now);
    double clock() const;

    AdScreen Screen() const;
    // The close control; before a rewarded ad has played to its end it leaves without the reward.
    void CloseAd();
    // The ad's bar: starts, pauses or resumes the advertised app's download.
    void ClickAdBar();
    void ClickBanner();
    // The banner's dislike control: a reason index (0 and up), -1 cancel, -2 refuse.
    void DislikeBanner(int choice);

    AdSdkSettings settings() const;
    void SetSettings(const AdSdkSettings& settings);
    std::vector<Request> Requests() const;
    int ShowsStarted() const;
    int SlideInterval(uint64_t express) const;

private:
    friend struct RewardVideoAd;
    friend struct FullScreenVideoAd;
    friend struct ExpressAd;
    friend struct AdLoader;
    friend struct NativeAdManager;

    explicit AdSdk(AdSdkSettings settings);

    // What the handles call.
    void LoadReward(const AdSdkSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener);
    void LoadFullScreen(const AdSdkSlot& slot, std::shared_ptr<IFullScreenVideoAdListener> listener);
    void LoadBanner(const AdSdkSlot& slot, std::shared_ptr<IExpressAdListener> listener);
    void SetRewardInteraction(uint64_t ad, std::shared_ptr<IRewardAdInteractionListener> listener);
    void SetFullScreenInteraction(uint64_t ad,
                                  std::shared_ptr<IFullScreenVideoAdInteractionListener> listener);
    void SetExpressInteraction(uint64_t ad, std::shared_ptr<IExpressAdInteractionListener> listener);
    void SetDownload(uint64_t ad, std::shared_ptr<IAppDownloadListener> listener);
    void Show(uint64_t ad);
    void SetSlide(uint64_t ad, int milliseconds);
    void ShowBanner(uint64_t ad, std::shared_ptr<IExpressAdInteractionListener> listener,
                    std::shared_ptr<IDislikeInteractionListener> dislike);
    void DestroyExpress(uint64_t ad);

    struct Ad;
    struct Task {
        double due;
        uint64_t order;
        std::function<void()> run;
    };

    // Starts the SDK's thread (AdSdkWorker.cpp); in the browser, which has no threads, there is none and
    // the clock's calls deliver on the caller's turn.
    void StartWorker();
    void Run();
    // With the lock held: runs the earliest task, unlocked while it runs.
    void RunNext(std::unique_lock<std::mutex>& lock);
    // On the main loop, after a delivery: what it delivered goes to the session tape, if one is installed.
    void ReportDelivered();
    void RunDueHere();
    // With the lock held.
    void At(double due, std::function<void()> run);
    bool HasDue() const;
    // With the lock held: the SDK's present, the due time of the task being run on the worker.
    double Now() const;
    Ad* Find(uint64_t id);
    // Records the request and runs `deliver` on the worker after the latency, with whether it was filled.
    void RequestLoad(LoadKind kind, const AdSdkSlot& slot, std::function<void(bool filled)> deliver);
    uint64_t NewAd(LoadKind kind, const AdSdkSlot& slot);
    void Appear(uint64_t id);
    void VideoEnd(uint64_t id);
    // With the lock held: the video has played to its end; its completion (and verdict) are reported.
    void EndVideo(Ad& ad);
    // With the lock held: the ad leaves the screen and its close is reported as the settings say.
    void Leave(uint64_t id);
    void DownloadStep(uint64_t generation);
    static void Guarded(const std::function<void()>& callback);

    mutable std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;
    AdSdkSettings settings_;
    std::mt19937_64 fillDraws_;
    double clock_ = 0;
    double taskDue_ = 0;
    std::thread::id runner_;
    bool async_ = false;
    bool delivering_ = false;
    bool running_ = false;
    bool stop_ = false;
    std::vector<Task> tasks_;
    uint64_t nextOrder_ = 0;
    // The tasks run since the last report, while a session tape is installed: order and due time.
    std::vector<std::pair<uint64_t, double>> delivered_;
    uint64_t nextAd_ = 1;
    std::unordered_map<uint64_t, std::unique_ptr<Ad>> ads_;
    std::vector<Request> requests_;
    int showsStarted_ = 0;

    AdScreen screen_;
    double bannerShownAt_ = 0;
    uint64_t downloadAd_ = 0;
    uint64_t downloadGeneration_ = 0;
    std::shared_ptr<IAppDownloadListener> downloadListener_;

    std::thread worker_;
};

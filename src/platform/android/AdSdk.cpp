/*
 * Acts out an ad SDK inside the process: loads, shows, rewards, app downloads and banners are
 * timed tasks, not network traffic. Handles such as AdLoader carry only a number and forward to
 * the installed AdSdk, which keeps its ads in ads_ and what is visible in screen_. Listeners are
 * called from tasks queued with At, which run earliest first once AdvanceClock or DeliverDue has
 * moved the clock to them, on the worker or, without one, on the caller's thread. The mutex guards
 * this state and is released while a task runs, so listeners can call back in. A video ad passes
 * through NewAd, Show, Appear, VideoEnd and Leave.
 */
#include "platform/android/AdSdk.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <exception>

#include "platform/android/AdSdkListeners.h"
#include "platform/log/Debug.h"
#include "platform/replay/ByteWriter.h"
#include "platform/replay/SessionTape.h"

namespace {
// Lets the handle types reach the SDK without carrying a pointer; null before Install and after
// the destructor.
std::atomic<AdSdk*> gInstance{nullptr};
// The facility key: an address only this file owns.
const int kFacilityKey = 0;

// There is one loader, one banner manager and one activity per process; their handles only need to be
// non-zero.
constexpr uint64_t kLoaderHandle = 1;
constexpr uint64_t kManagerHandle = 1;
constexpr uint64_t kActivityHandle = 1;

// A loaded video is cached shortly after its load result.
constexpr double kCacheDelay = 0.1;
// The placement's reward when the slot asks for no amount of its own.
constexpr int kPlacementReward = 1;

constexpr const char* kAppName = "Advertised App";
constexpr const char* kAppFile = "advertised-app.apk";
constexpr int64_t kAppBytes = 48ll * 1024 * 1024;
constexpr float kDownloadQuarter = 0.25f;

// Keeps the top 53 bits of a draw, as many as a double's mantissa holds, and scales them by 2^-53.
// The result is at least 0 and always below 1.
double Uniform(std::mt19937_64& draws) {
    return static_cast<double>(draws() >> 11) * 0x1.0p-53;
}
}  // namespace

// What is remembered of one loaded ad, keyed by its id in ads_. Listeners are shared, so a queued
// task that copied one can still call it after the ad is erased.
struct AdSdk::Ad {
    // An ad that has left the screen, or failed to come on it, is forgotten.
    enum class State { Loaded, Showing };
    // Decides which interaction listener the setters accept and whether Show or ShowBanner
    // applies.
    LoadKind kind;
    AdSdkSlot slot;
    State state = State::Loaded;
    // Set once the video has played to its end; it gates the reward verdict and tells a skipped
    // video from a finished one.
    bool watched = false;
    // Milliseconds per banner slide; 0 means the banner does not slide.
    int slideMs = 0;
    std::shared_ptr<IRewardAdInteractionListener> reward;
    std::shared_ptr<IFullScreenVideoAdInteractionListener> fullScreen;
    std::shared_ptr<IExpressAdInteractionListener> express;
    std::shared_ptr<IDislikeInteractionListener> dislike;
    std::shared_ptr<IAppDownloadListener> download;
};

// ---- Installation and the worker -----------------------------------------------------------------------

AdSdk& AdSdk::Install(Engine& engine, AdSdkSettings settings) {
    assert(!gInstance.load() &&
           "An AdSdk is installed already; its engine must end before another one starts");
    auto sdk = std::unique_ptr<AdSdk>(new AdSdk(std::move(settings)));
    // The reference is taken before ownership moves to the engine; the object itself stays where
    // it is, so the reference still holds afterwards.
    AdSdk& installed = *sdk;
    engine.SetFacility(&kFacilityKey, std::move(sdk));
    gInstance.store(&installed, std::memory_order_release);
    return installed;
}

// The acquire load pairs with the release store in Install, so a thread that sees the pointer also
// sees the constructed object.
AdSdk* AdSdk::Current() {
    return gInstance.load(std::memory_order_acquire);
}

// The fill stream is seeded from settings_, not from the moved-from parameter, so settings_ has to
// be initialised before fillDraws_.
AdSdk::AdSdk(AdSdkSettings settings) : settings_(std::move(settings)), fillDraws_(settings_.seed) {
    StartWorker();
}

// Withdraws the global pointer first, so new handle calls find no SDK, then stops and joins the
// worker before the members it uses are destroyed. Tasks still queued on the worker are dropped
// without being run.
AdSdk::~AdSdk() {
    AdSdk* self = this;
    // Clears the pointer only if it still names this object.
    gInstance.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    idle_.notify_all();
    if (worker_.joinable()) worker_.join();
}

namespace {
// Orders the heap backwards, because the standard heap functions keep the largest element in
// front: here that is the earliest due task. Equal times fall back to the queueing order, so two
// tasks due at 5.0 run in the order At received them.
bool Later(const auto& a, const auto& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}
}  // namespace

// The caller must hold the mutex, since this changes the heap and the order counter without
// locking. A task due now is still only queued, never run from here.
void AdSdk::At(double due, std::function<void()> run) {
    tasks_.push_back({due, nextOrder_++, std::move(run)});
    std::push_heap(tasks_.begin(), tasks_.end(), Later<Task, Task>);
    work_.notify_all();
}

// Needs the mutex. Tasks therefore chain from their due times: one due at 10.5 but run when the
// clock reads 10.9 schedules a follow-up of 0.1 for 10.6, not 11.0. Other threads get the plain
// clock even while a task runs.
double AdSdk::Now() const {
    // A task happens at its due time, however late the runner's clock let the worker get to it.
    return running_ && std::this_thread::get_id() == runner_ ? taskDue_ : clock_;
}

bool AdSdk::HasDue() const {
    return !tasks_.empty() && tasks_.front().due <= clock_;
}

// The worker's loop. Until AdvanceClock has set async_, due tasks wait for a DeliverDue call,
// which keeps their delivery inside that call; afterwards the worker takes them as soon as they
// are due.
void AdSdk::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || (HasDue() && (async_ || delivering_)); });
        if (stop_) break;
        RunNext(lock);
        // Wakes DeliverDue only when nothing due is left; tasks that the last one queued for the
        // same moment are counted too.
        if (!HasDue()) idle_.notify_all();
    }
    idle_.notify_all();
}

// Expects the lock held and at least one task queued, and returns with the lock held again. In
// between the lock is open, because tasks take it themselves and the mutex is not recursive.
void AdSdk::RunNext(std::unique_lock<std::mutex>& lock) {
    std::pop_heap(tasks_.begin(), tasks_.end(), Later<Task, Task>);
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    // The task has left the heap, so this flag is what tells DeliverDue that work is still going
    // on. With runner_ and taskDue_ it also lets Now recognise calls made from inside the task.
    running_ = true;
    runner_ = std::this_thread::get_id();
    taskDue_ = task.due;
    lock.unlock();
    Guarded(task.run);
    // The listeners it holds go here, outside the lock.
    task.run = nullptr;
    lock.lock();
    running_ = false;
    // Kept only while a session tape exists; ReportDelivered passes the entries on from the thread
    // that calls DeliverDue.
    if (SessionTape::Current()) delivered_.emplace_back(task.order, task.due);
}

void AdSdk::ReportDelivered() {
    SessionTape* tape = SessionTape::Current();
    std::vector<std::pair<uint64_t, double>> delivered;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the list even without a tape, so old deliveries are not reported to one
        // that starts later.
        delivered.swap(delivered_);
    }
    if (!tape) return;
    for (size_t i = 0; i < delivered.size(); ++i) {
        ByteWriter due;
        due.F64(delivered[i].second);
        // Each entry carries the task's queueing number, its position in this batch and its due
        // time as the payload.
        tape->Heard({"ads", static_cast<uint32_t>(delivered[i].first), static_cast<uint32_t>(i), due.str()});
    }
}

// Also runs tasks that the running ones queue, as long as they are due by the current clock.
void AdSdk::RunDueHere() {
    std::unique_lock lock(mutex_);
    while (HasDue()) RunNext(lock);
}

// Stops a listener's exception here: on the worker thread it would otherwise end the process, and
// in RunNext it would skip retaking the lock and clearing running_.
void AdSdk::Guarded(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("AdSdk: a listener failed: ") + e.what());
    } catch (...) {
        Debug::LogError("AdSdk: a listener failed");
    }
}

void AdSdk::AdvanceClock(double now) {
    {
        std::lock_guard lock(mutex_);
        // The clock never goes back; an earlier time leaves it as it is.
        clock_ = std::max(clock_, now);
        async_ = true;
        work_.notify_all();
    }
    if (!worker_.joinable()) RunDueHere();
}

// Moves the clock and returns only after everything due has been delivered, or the SDK is
// stopping. It must not be called from a task on the worker, which would then wait for itself to
// finish.
void AdSdk::DeliverDue(double now) {
    if (!worker_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            clock_ = std::max(clock_, now);
        }
        RunDueHere();
        ReportDelivered();
        return;
    }
    {
        std::unique_lock lock(mutex_);
        clock_ = std::max(clock_, now);
        delivering_ = true;
        work_.notify_all();
        // Both conditions are needed: the heap can hold nothing due while the last popped task is
        // still in its listener.
        idle_.wait(lock, [&] { return stop_ || (!running_ && !HasDue()); });
        delivering_ = false;
    }
    ReportDelivered();
}

double AdSdk::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

AdSdkSettings AdSdk::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

// Takes effect step by step: latency is read when a load is requested, fill when its result comes
// due, duration when the ad appears. A changed seed does not restart the fill stream.
void AdSdk::SetSettings(const AdSdkSettings& settings) {
    std::lock_guard lock(mutex_);
    settings_ = settings;
}

std::vector<AdSdk::Request> AdSdk::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int AdSdk::ShowsStarted() const {
    std::lock_guard lock(mutex_);
    return showsStarted_;
}

int AdSdk::SlideInterval(uint64_t express) const {
    std::lock_guard lock(mutex_);
    const auto it = ads_.find(express);
    return it == ads_.end() ? 0 : it->second->slideMs;
}

// The caller must hold the mutex. The pointer belongs to ads_ and is dead once that id is erased.
AdSdk::Ad* AdSdk::Find(uint64_t id) {
    const auto it = ads_.find(id);
    return it == ads_.end() ? nullptr : it->second.get();
}

// ---- Entry points and handles --------------------------------------------------------------------------

AdLoader AdSdk::CreateAdNative() {
    // Without an installed SDK the handle is zero, and loads through it are dropped without any
    // callback.
    return Current() ? AdLoader{kLoaderHandle} : AdLoader{};
}

NativeAdManager AdSdk::GetNativeAdManager() {
    return Current() ? NativeAdManager{kManagerHandle} : NativeAdManager{};
}

HostActivity AdSdk::CurrentActivity() {
    return HostActivity{kActivityHandle};
}

void AdLoader::LoadRewardVideoAd(const AdSdkSlot& slot,
                                 std::shared_ptr<IRewardVideoAdListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current(); sdk && handle) sdk->LoadReward(slot, std::move(listener));
}

void AdLoader::LoadFullScreenVideoAd(const AdSdkSlot& slot,
                                     std::shared_ptr<IFullScreenVideoAdListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current(); sdk && handle) sdk->LoadFullScreen(slot, std::move(listener));
}

void AdLoader::LoadExpressBannerAd(const AdSdkSlot& slot,
                                   std::shared_ptr<IExpressAdListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current(); sdk && handle) sdk->LoadBanner(slot, std::move(listener));
}

void RewardVideoAd::SetRewardAdInteractionListener(
    std::shared_ptr<IRewardAdInteractionListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->SetRewardInteraction(handle, std::move(listener));
}

void RewardVideoAd::SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->SetDownload(handle, std::move(listener));
}

void RewardVideoAd::ShowRewardVideoAd() const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->Show(handle);
}

void FullScreenVideoAd::SetFullScreenVideoAdInteractionListener(
    std::shared_ptr<IFullScreenVideoAdInteractionListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->SetFullScreenInteraction(handle, std::move(listener));
}

void FullScreenVideoAd::SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->SetDownload(handle, std::move(listener));
}

void FullScreenVideoAd::ShowFullScreenVideoAd() const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->Show(handle);
}

void ExpressAd::SetSlideIntervalTime(int milliseconds) const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->SetSlide(handle, milliseconds);
}

void ExpressAd::SetExpressInteractionListener(std::shared_ptr<IExpressAdInteractionListener> listener) const {
    if (AdSdk* sdk = AdSdk::Current()) sdk->SetExpressInteraction(handle, std::move(listener));
}

void NativeAdManager::ShowExpressBannerAd(HostActivity activity, uint64_t nativeHandle,
                                          std::shared_ptr<IExpressAdInteractionListener> listener,
                                          std::shared_ptr<IDislikeInteractionListener> dislike) const {
    AdSdk* sdk = AdSdk::Current();
    if (!sdk || !handle || !activity) return;
    sdk->ShowBanner(nativeHandle, std::move(listener), std::move(dislike));
}

void NativeAdManager::DestroyExpressAd(uint64_t nativeHandle) const {
    if (AdSdk* sdk = AdSdk::Current(); sdk && handle) sdk->DestroyExpress(nativeHandle);
}

// ---- Loading -------------------------------------------------------------------------------------------

void AdSdk::RequestLoad(LoadKind kind, const AdSdkSlot& slot, std::function<void(bool filled)> deliver) {
    // The request is recorded even if it later fails to fill. The deliver callback runs from the
    // task with the mutex free, so it may call settings and NewAd, which lock it.
    std::lock_guard lock(mutex_);
    requests_.push_back({kind, slot, Now()});
    At(Now() + settings_.latency, [this, deliver = std::move(deliver)] {
        bool filled = false;
        {
            std::lock_guard inner(mutex_);
            // Draws only for a fill between 0 and 1, so a sure fill or a sure error leaves the stream alone.
            filled = settings_.fill >= 1 || (settings_.fill > 0 && Uniform(fillDraws_) < settings_.fill);
        }
        deliver(filled);
    });
}

// Locks the mutex itself, so it must be called without it. Ids count upwards and are not reused
// after an ad is erased, so a late task cannot hit a newer ad.
uint64_t AdSdk::NewAd(LoadKind kind, const AdSdkSlot& slot) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextAd_++;
    auto ad = std::make_unique<Ad>();
    ad->kind = kind;
    ad->slot = slot;
    ads_.emplace(id, std::move(ad));
    return id;
}

// A null listener drops the request before it is recorded. Otherwise the tasks share ownership of
// the listener until they have run.
void AdSdk::LoadReward(const AdSdkSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) {
    if (!listener) return;
    RequestLoad(LoadKind::RewardVideo, slot, [this, slot, listener](bool filled) {
        const AdSdkSettings s = settings();
        if (!filled) {
            listener->OnError(s.errorCode, s.errorMessage);
            return;
        }
        const uint64_t id = NewAd(LoadKind::RewardVideo, slot);
        // Called with the mutex free, so the listener can attach its interaction listener or show
        // the ad right here.
        listener->OnRewardVideoAdLoad(RewardVideoAd{id});
        std::lock_guard lock(mutex_);
        // With a request at 10 and a latency of 0.5, the load result is due at 10.5 and the cached
        // report at 10.6.
        At(Now() + kCacheDelay, [listener] { listener->OnRewardVideoCached(); });
        // The early verdict looks the interaction listener up only when it runs, because that is
        // normally attached during the load callback above. If the ad is gone or has no listener
        // by then, nothing is reported.
        if (s.verifyBeforeShow)
            At(Now(), [this, id, verdict = s.verify == AdSdkSettings::Verdict::True, slot] {
                std::shared_ptr<IRewardAdInteractionListener> reward;
                {
                    std::lock_guard inner(mutex_);
                    if (Ad* ad = Find(id)) reward = ad->reward;
                }
                if (reward)
                    reward->OnRewardVerify(verdict,
                                           slot.rewardAmount > 0 ? slot.rewardAmount : kPlacementReward,
                                           slot.rewardName);
            });
    });
}

void AdSdk::LoadFullScreen(const AdSdkSlot& slot, std::shared_ptr<IFullScreenVideoAdListener> listener) {
    if (!listener) return;
    RequestLoad(LoadKind::FullScreenVideo, slot, [this, slot, listener](bool filled) {
        const AdSdkSettings s = settings();
        if (!filled) {
            listener->OnError(s.errorCode, s.errorMessage);
            return;
        }
        listener->OnFullScreenVideoAdLoad(FullScreenVideoAd{NewAd(LoadKind::FullScreenVideo, slot)});
        std::lock_guard lock(mutex_);
        At(Now() + kCacheDelay, [listener] { listener->OnFullScreenVideoCached(); });
    });
}

void AdSdk::LoadBanner(const AdSdkSlot& slot, std::shared_ptr<IExpressAdListener> listener) {
    if (!listener) return;
    RequestLoad(LoadKind::ExpressBanner, slot, [this, slot, listener](bool filled) {
        const AdSdkSettings s = settings();
        if (!filled) {
            listener->OnError(s.errorCode, s.errorMessage);
            return;
        }
        std::vector<ExpressAd> ads;
        // A count of zero or less still yields one ad, and a count of 3 yields three handles. One
        // fill draw decides for the whole batch.
        for (int i = 0; i < std::max(1, slot.adCount); ++i)
            ads.push_back(ExpressAd{NewAd(LoadKind::ExpressBanner, slot)});
        listener->OnExpressAdLoad(ads);
    });
}

void AdSdk::SetRewardInteraction(uint64_t id, std::shared_ptr<IRewardAdInteractionListener> listener) {
    std::lock_guard lock(mutex_);
    // A handle of another kind, or of an ad already erased, is ignored. A new listener replaces
    // the previous one.
    if (Ad* ad = Find(id); ad && ad->kind == LoadKind::RewardVideo) ad->reward = std::move(listener);
}

void AdSdk::SetFullScreenInteraction(uint64_t id,
                                     std::shared_ptr<IFullScreenVideoAdInteractionListener> listener) {
    std::lock_guard lock(mutex_);
    if (Ad* ad = Find(id); ad && ad->kind == LoadKind::FullScreenVideo) ad->fullScreen = std::move(listener);
}

void AdSdk::SetExpressInteraction(uint64_t id, std::shared_ptr<IExpressAdInteractionListener> listener) {
    std::lock_guard lock(mutex_);
    if (Ad* ad = Find(id); ad && ad->kind == LoadKind::ExpressBanner) ad->express = std::move(listener);
}

void AdSdk::SetDownload(uint64_t id, std::shared_ptr<IAppDownloadListener> listener) {
    std::lock_guard lock(mutex_);
    if (Ad* ad = Find(id)) ad->download = std::move(listener);
}

// ---- Showing -------------------------------------------------------------------------------------------

void AdSdk::Show(uint64_t id) {
    std::lock_guard lock(mutex_);
    Ad* ad = Find(id);
    if (!ad || ad->kind == LoadKind::ExpressBanner) return;
    if (ad->state != Ad::State::Loaded || settings_.showFails) {
        // Asked again while it shows, or failing to show: it reports a video error; a failed ad is spent.
        At(Now(), [reward = ad->reward, full = ad->fullScreen] {
            if (reward) reward->OnVideoError();
            if (full) full->OnVideoError();
        });
        // An ad that is already showing keeps its entry, because VideoEnd and Leave still need it
        // to finish the running show.
        if (ad->state == Ad::State::Loaded) ads_.erase(id);
        return;
    }
    ad->state = Ad::State::Showing;
    // Counts accepted shows, including one that Appear later turns away because the screen is
    // taken.
    ++showsStarted_;
    At(Now(), [this, id] { Appear(id); });
}

// Puts the ad on the screen. The listeners are copied under the lock and called after it is
// released, since they may call back into the SDK.
void AdSdk::Appear(uint64_t id) {
    std::shared_ptr<IRewardAdInteractionListener> reward;
    std::shared_ptr<IFullScreenVideoAdInteractionListener> full;
    std::shared_ptr<IAppDownloadListener> download;
    {
        std::lock_guard lock(mutex_);
        Ad* ad = Find(id);
        if (!ad || ad->state != Ad::State::Showing) return;
        reward = ad->reward;
        full = ad->fullScreen;
        if (screen_.showing()) {
            // One ad covers the screen at a time; a second one fails as a failed show does.
            At(Now(), [reward, full] {
                if (reward) reward->OnVideoError();
                if (full) full->OnVideoError();
            });
            ads_.erase(id);
            return;
        }
        download = ad->download;
        screen_.kind =
            ad->kind == LoadKind::RewardVideo ? AdScreen::Kind::Rewarded : AdScreen::Kind::FullScreen;
        screen_.ad = id;
        screen_.shownAt = Now();
        // The length is copied so that a settings change during the show moves neither the
        // countdown nor the end of the video queued below.
        screen_.length = settings_.duration;
        // A new ad advertises a new app, unless a download is still under way.
        if (screen_.download != AdScreen::Download::Active &&
            screen_.download != AdScreen::Download::Paused) {
            screen_.download = AdScreen::Download::None;
            screen_.downloadProgress = 0;
        }
        At(Now() + settings_.duration, [this, id] { VideoEnd(id); });
    }
    if (reward) reward->OnAdShow();
    if (full) full->OnAdShow();
    if (download) download->OnIdle();
}

void AdSdk::VideoEnd(uint64_t id) {
    std::lock_guard lock(mutex_);
    Ad* ad = Find(id);
    // The ad may have been closed before its video ended; Leave has then erased it and this task
    // has nothing to do.
    if (!ad || screen_.ad != id) return;
    EndVideo(*ad);
    if (settings_.autoClose) Leave(id);
}

// Needs the mutex. VideoEnd and Leave can both get here for the same ad; the watched flag makes
// the second call do nothing, so completion is reported once.
void AdSdk::EndVideo(Ad& ad) {
    if (ad.watched) return;
    ad.watched = true;
    // True only with a reward listener present, which is why the verdict calls below use it
    // without a check. With verifyAfterClose the verdict is left to Leave.
    const bool report =
        ad.reward && settings_.verify != AdSdkSettings::Verdict::None && !settings_.verifyAfterClose;
    At(Now(), [reward = ad.reward, full = ad.fullScreen, report,
               verdict = settings_.verify == AdSdkSettings::Verdict::True,
               amount = ad.slot.rewardAmount > 0 ? ad.slot.rewardAmount : kPlacementReward,
               name = ad.slot.rewardName] {
        if (reward) reward->OnVideoComplete();
        if (full) full->OnVideoComplete();
        if (report) reward->OnRewardVerify(verdict, amount, name);
    });
    if (report && settings_.verifyTwice)
        At(Now() + kLateReport,
           [reward = ad.reward, verdict = settings_.verify == AdSdkSettings::Verdict::True,
            amount = ad.slot.rewardAmount > 0 ? ad.slot.rewardAmount : kPlacementReward,
            name = ad.slot.rewardName] { reward->OnRewardVerify(verdict, amount, name); });
}

// Does not wait for the countdown. A rewarded ad closed early counts as unwatched and gets no
// verdict from its end or its close.
void AdSdk::CloseAd() {
    std::lock_guard lock(mutex_);
    if (screen_.showing()) Leave(screen_.ad);
}

// Needs the mutex. Frees the screen, forgets the ad and queues its closing reports; an id that is
// not on the screen is ignored.
void AdSdk::Leave(uint64_t id) {
    if (!screen_.showing() || screen_.ad != id) return;
    Ad* ad = Find(id);
    // Closed the moment the countdown ran out, before the worker got to the video's end: it was watched.
    if (ad && Now() >= screen_.shownAt + screen_.length) EndVideo(*ad);
    screen_.kind = AdScreen::Kind::None;
    screen_.ad = 0;
    if (!ad) return;
    // Everything the reports need is copied out first, because the erase below destroys the ad.
    auto reward = ad->reward;
    auto full = ad->fullScreen;
    const bool watched = ad->watched;
    const bool lateVerdict =
        reward && watched && settings_.verifyAfterClose && settings_.verify != AdSdkSettings::Verdict::None;
    const bool verdict = settings_.verify == AdSdkSettings::Verdict::True;
    const int amount = ad->slot.rewardAmount > 0 ? ad->slot.rewardAmount : kPlacementReward;
    const std::string name = ad->slot.rewardName;
    const AdSdkSettings::CloseReport close = settings_.close;
    ads_.erase(id);

    // Queued before the close report for the same moment, so the listener hears of the skip first.
    if (full && !watched) At(Now(), [full] { full->OnSkippedVideo(); });
    auto reportClose = [reward, full] {
        if (reward) reward->OnAdClose();
        if (full) full->OnAdClose();
    };
    if (close != AdSdkSettings::CloseReport::Never) At(Now(), reportClose);
    if (close == AdSdkSettings::CloseReport::Twice) At(Now() + kLateReport, reportClose);
    // Late verdicts follow the close by one kLateReport, and by two for the repeat. A second close
    // report falls due together with the first verdict but was queued earlier, so it comes first.
    if (lateVerdict)
        for (int i = 0; i < (settings_.verifyTwice ? 2 : 1); ++i)
            At(Now() + kLateReport * (i + 1),
               [reward, verdict, amount, name] { reward->OnRewardVerify(verdict, amount, name); });
}

// ---- The advertised app's download ---------------------------------------------------------------------

void AdSdk::ClickAdBar() {
    std::lock_guard lock(mutex_);
    if (!screen_.showing()) return;
    Ad* ad = Find(screen_.ad);
    if (!ad) return;
    At(Now(), [reward = ad->reward, full = ad->fullScreen] {
        if (reward) reward->OnAdVideoBarClick();
        if (full) full->OnAdVideoBarClick();
    });
    // Evaluated while the tasks are being built, under the lock, so they carry the byte count of
    // the click. At a progress of 0.25 that is 12582912 of 50331648 bytes.
    const auto bytes = [this] { return static_cast<int64_t>(screen_.downloadProgress * kAppBytes); };
    switch (screen_.download) {
        case AdScreen::Download::None:
        case AdScreen::Download::Failed:
            // A fresh start takes this ad's listener and begins at zero. Resuming a paused
            // download skips this, so it keeps its progress and its first listener, even when
            // another ad is now on the screen.
            downloadListener_ = ad->download;
            screen_.downloadProgress = 0;
            [[fallthrough]];
        case AdScreen::Download::Paused: {
            screen_.download = AdScreen::Download::Active;
            // Each start or pause takes a new number, which makes a step queued earlier stale.
            // Otherwise a quick pause and resume would leave two chains of steps advancing the
            // same download.
            const uint64_t generation = ++downloadGeneration_;
            At(Now(), [listener = downloadListener_, current = bytes()] {
                if (listener) listener->OnDownloadActive(kAppBytes, current, kAppFile, kAppName);
            });
            At(Now() + kDownloadStep, [this, generation] { DownloadStep(generation); });
            break;
        }
        case AdScreen::Download::Active:
            screen_.download = AdScreen::Download::Paused;
            ++downloadGeneration_;
            At(Now(), [listener = downloadListener_, current = bytes()] {
                if (listener) listener->OnDownloadPaused(kAppBytes, current, kAppFile, kAppName);
            });
            break;
        case AdScreen::Download::Finished:
        case AdScreen::Download::Installed:
            break;
    }
}

void AdSdk::DownloadStep(uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != downloadGeneration_ || screen_.download != AdScreen::Download::Active) return;
    // Progress goes 0.25, 0.5, 0.75, 1.0, all exact in a float, so the comparisons below are met
    // on the second and fourth steps.
    screen_.downloadProgress = std::min(1.0f, screen_.downloadProgress + kDownloadQuarter);
    const auto listener = downloadListener_;
    const auto current = static_cast<int64_t>(screen_.downloadProgress * kAppBytes);
    // A failing download gets through one step and stops at the second, at 25165824 bytes. The
    // next click on the bar starts it from zero.
    if (settings_.downloadFails && screen_.downloadProgress >= 0.5f) {
        screen_.download = AdScreen::Download::Failed;
        At(Now(), [listener, current] {
            if (listener) listener->OnDownloadFailed(kAppBytes, current, kAppFile, kAppName);
        });
        return;
    }
    if (screen_.downloadProgress >= 1.0f) {
        screen_.download = AdScreen::Download::Finished;
        At(Now(), [listener] {
            if (listener) listener->OnDownloadFinished(kAppBytes, kAppFile, kAppName);
        });
        At(Now() + kDownloadStep, [this, listener, generation] {
            {
                std::lock_guard inner(mutex_);
                // If another download has started since, its number differs, and this one neither
                // marks the screen nor reports an installation.
                if (generation != downloadGeneration_) return;
                screen_.download = AdScreen::Download::Installed;
            }
            if (listener) listener->OnInstalled(kAppFile, kAppName);
        });
        return;
    }
    At(Now(), [listener, current] {
        if (listener) listener->OnDownloadActive(kAppBytes, current, kAppFile, kAppName);
    });
    At(Now() + kDownloadStep, [this, generation] { DownloadStep(generation); });
}

// ---- The banner ----------------------------------------------------------------------------------------

void AdSdk::SetSlide(uint64_t id, int milliseconds) {
    std::lock_guard lock(mutex_);
    if (Ad* ad = Find(id)) ad->slideMs = milliseconds;
}

// Replaces any listener set before through SetExpressInteraction, even with null. Showing another
// banner moves the screen to it, but the earlier ad stays in ads_ until it is destroyed.
void AdSdk::ShowBanner(uint64_t id, std::shared_ptr<IExpressAdInteractionListener> listener,
                       std::shared_ptr<IDislikeInteractionListener> dislike) {
    std::lock_guard lock(mutex_);
    Ad* ad = Find(id);
    if (!ad || ad->kind != LoadKind::ExpressBanner) return;
    ad->express = listener;
    ad->dislike = std::move(dislike);
    screen_.banner = id;
    // Slides are counted from here, so showing the same banner again starts at the first one.
    bannerShownAt_ = Now();
    const float width = ad->slot.expressViewWidth;
    const float height = ad->slot.expressViewHeight;
    At(Now(), [listener, id, width, height] {
        if (!listener) return;
        listener->OnAdShow(ExpressAd{id});
        listener->OnAdViewRenderSucc(ExpressAd{id}, width, height);
    });
}

void AdSdk::ClickBanner() {
    std::lock_guard lock(mutex_);
    Ad* ad = Find(screen_.banner);
    if (!ad) return;
    At(Now(), [listener = ad->express, id = screen_.banner] {
        if (listener) listener->OnAdClicked(ExpressAd{id});
    });
}

void AdSdk::DislikeBanner(int choice) {
    std::lock_guard lock(mutex_);
    Ad* ad = Find(screen_.banner);
    if (!ad) return;
    At(Now(), [dislike = ad->dislike, choice] {
        if (!dislike) return;
        // Zero and above is the index of the chosen reason, -1 a cancelled dialog, and anything
        // lower a refusal. The banner itself stays up until DestroyExpress.
        if (choice >= 0)
            dislike->OnSelected(choice, kDislikeReason);
        else if (choice == -1)
            dislike->OnCancel();
        else
            dislike->OnRefuse();
    });
}

// Reports already queued hold their own listener copies and still arrive after this.
void AdSdk::DestroyExpress(uint64_t id) {
    std::lock_guard lock(mutex_);
    if (screen_.banner == id) screen_.banner = 0;
    ads_.erase(id);
}

// Returns a copy completed with values derived from the clock, so the caller can read it without
// the lock.
AdScreen AdSdk::Screen() const {
    std::lock_guard lock(mutex_);
    AdScreen s = screen_;
    s.now = clock_;
    // A full-screen ad can be closed at once. A rewarded one shown at 12 with a length of 30
    // becomes closable at 42.
    s.closable = s.kind == AdScreen::Kind::FullScreen ||
                 (s.kind == AdScreen::Kind::Rewarded && clock_ >= s.shownAt + s.length);
    if (s.banner) {
        const auto it = ads_.find(s.banner);
        const int slide = it == ads_.end() ? 0 : it->second->slideMs;
        // Whole slides passed since the banner appeared: 7.5 seconds at 3000 ms per slide gives 2.
        // The number keeps growing and is not wrapped to a count of slides.
        s.bannerSlide =
            slide > 0 ? static_cast<int>(std::floor((clock_ - bannerShownAt_) * 1000.0 / slide)) : 0;
    }
    return s;
}

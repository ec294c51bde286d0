/*
 * Turns the SDK's callbacks into changes of the manager's state. A callback reaches the manager
 * through the link: Use runs at once on the calling thread under the link's lock, Post hands the
 * work to the main loop. A loaded video ad is given its listeners, then stored in its atomic
 * field, then announced with Loaded; its close empties the field and requests the next ad. The
 * flags in the ad's outcome record let one close and one verified reward through, and repeats are
 * only logged. Cut ends all access to the manager, while listeners that outlive it keep their link
 * and records.
 */
#include "services/AdvertisementManagerListeners.h"

#include <stdexcept>

#include "platform/android/AdSdk.h"
#include "platform/log/Debug.h"
#include "platform/thread/MainThreadQueue.h"

// ---- Link ----------------------------------------------------------------------------------------------

AdvertisementManager::Link::Link(AdvertisementManager* manager, MainThreadQueue* queue)
    : manager_(manager), queue_(queue), ref_(manager) {}

// The lock is held for the whole call, which is what makes Cut wait. It also means that uses never
// overlap, so a slow `use` holds up every other caller of the link, the main loop included.
void AdvertisementManager::Link::Use(const std::function<void(AdvertisementManager&)>& use) {
    std::lock_guard lock(mutex_);
    if (manager_) use(*manager_);
}

void AdvertisementManager::Link::Post(std::function<void(AdvertisementManager&)> work) {
    std::lock_guard lock(mutex_);
    // While the manager lives its engine and queue do too.
    if (!manager_ || !queue_) return;
    // The manager is checked twice: above when the work is queued, and here when it runs, as it
    // may be destroyed in between. The closure holds its own copy of the reference and nothing of
    // the link, so the link may be gone by then.
    queue_->Post([ref = ref_, work = std::move(work)] {
        if (ref) work(*ref.get());
    });
}

// Only the link's own entries go. Listeners still hold their records, so a late callback can go on
// reading and setting its flags.
void AdvertisementManager::Link::Cut() {
    std::lock_guard lock(mutex_);
    manager_ = nullptr;
    queue_ = nullptr;
    outcomes_.clear();
}

std::shared_ptr<AdvertisementManager::AdOutcome> AdvertisementManager::Link::Outcome(uint64_t ad) {
    std::lock_guard lock(mutex_);
    // A first ask inserts an empty pointer, which is filled below; later asks for the same ad get
    // the same record and so share its flags. An ask after Forget makes a new record with every
    // flag false.
    auto& outcome = outcomes_[ad];
    if (!outcome) {
        outcome = std::make_shared<AdOutcome>();
        outcome->ad = ad;
    }
    return outcome;
}

void AdvertisementManager::Link::Forget(uint64_t ad) {
    std::lock_guard lock(mutex_);
    // Keeps the map from growing by one record per closed ad. The ad's listener has its own
    // pointer to the record, so a repeated close or a late reward still meets the old flags.
    outcomes_.erase(ad);
}

// ---- Load results --------------------------------------------------------------------------------------

void AdvertisementManager::RewardVideoAdListener::OnError(int /*code*/, const std::string& message) {
    Debug::LogError("OnRewardError: " + message);
    // `true` stands for the rewarded kind. The call is posted because the failure counts belong to
    // the main loop.
    advertisementManager->Post([](AdvertisementManager& manager) { manager.LoadFailed(true); });
}

void AdvertisementManager::RewardVideoAdListener::OnRewardVideoAdLoad(RewardVideoAd ad) {
    Debug::Log("OnRewardVideoAdLoad");
    // The listeners go on before the ad is stored. Once it is in the field the main loop may show
    // it, and an ad shown without its listener would lose its close and its reward.
    ad.SetRewardAdInteractionListener(
        std::make_shared<RewardAdInteractionListener>(advertisementManager, ad));
    ad.SetDownloadListener(std::make_shared<AppDownloadListener>(advertisementManager));
    advertisementManager->Use(
        [ad](AdvertisementManager& manager) { manager.rewardAd.store(ad, std::memory_order_release); });
    // The buttons come on with the ad, not at the next periodic check.
    advertisementManager->Post([](AdvertisementManager& manager) { manager.Loaded(true); });
}

void AdvertisementManager::RewardVideoAdListener::OnExpressRewardVideoAdLoad(ExpressAd /*ad*/) {
    throw std::logic_error("not implemented");
}

void AdvertisementManager::RewardVideoAdListener::OnRewardVideoCached() {
    Debug::Log("OnRewardVideoCached");
}

void AdvertisementManager::FullScreenVideoAdListener::OnError(int /*code*/, const std::string& message) {
    Debug::LogError("OnFullScreenError: " + message);
    advertisementManager->Post([](AdvertisementManager& manager) { manager.LoadFailed(false); });
}

void AdvertisementManager::FullScreenVideoAdListener::OnFullScreenVideoAdLoad(FullScreenVideoAd ad) {
    Debug::Log("OnFullScreenAdLoad");
    ad.SetFullScreenVideoAdInteractionListener(
        std::make_shared<FullScreenAdInteractionListener>(advertisementManager, ad));
    ad.SetDownloadListener(std::make_shared<AppDownloadListener>(advertisementManager));
    // The store comes before the post, so Loaded finds the ad already in the field when it runs on
    // the main loop.
    advertisementManager->Use([ad](AdvertisementManager& manager) {
        manager.fullScreenVideoAd.store(ad, std::memory_order_release);
    });
    advertisementManager->Post([](AdvertisementManager& manager) { manager.Loaded(false); });
}

void AdvertisementManager::FullScreenVideoAdListener::OnExpressFullScreenVideoAdLoad(ExpressAd /*ad*/) {
    throw std::logic_error("not implemented");
}

void AdvertisementManager::FullScreenVideoAdListener::OnFullScreenVideoCached() {
    Debug::Log("OnFullScreenVideoCached");
}

void AdvertisementManager::ExpressAdListener::OnError(int /*code*/, const std::string& message) {
    Debug::LogError("onExpressAdError: " + message);
}

void AdvertisementManager::ExpressAdListener::OnExpressAdLoad(const std::vector<ExpressAd>& ads) {
    Debug::LogError("OnExpressAdLoad");
    // An empty list counts as no ad: the field keeps what it had and nothing is shown. Of a longer
    // list only the first ad is used.
    if (ads.empty()) return;
    const ExpressAd first = ads.front();
    // Capturing `this` is fine here because Use runs the function before it returns; work given to
    // Post runs later and must not rely on the listener.
    advertisementManager->Use([this, first](AdvertisementManager& manager) {
        if (type == 1) {
            // ShowExpressBannerAd takes no argument, so the banner has to be in the field before
            // the call.
            manager.mExpressBannerAd.store(first, std::memory_order_release);
            manager.ShowExpressBannerAd();
        } else if (type == 0) {
            manager.mExpressFeedad.store(first, std::memory_order_release);
            first.SetExpressInteractionListener(
                std::make_shared<ExpressAdInteractionListener>(advertisementManager, 0));
        }
    });
}

// ---- The banner ----------------------------------------------------------------------------------------

void AdvertisementManager::ExpressAdInteractionListener::OnAdClicked(ExpressAd /*ad*/) {
    Debug::LogError("express OnAdClicked,type:" + std::to_string(type));
}

void AdvertisementManager::ExpressAdInteractionListener::OnAdShow(ExpressAd /*ad*/) {
    Debug::LogError("express OnAdShow,type:" + std::to_string(type));
}

void AdvertisementManager::ExpressAdInteractionListener::OnAdViewRenderError(ExpressAd /*ad*/, int /*code*/,
                                                                             const std::string& /*message*/) {
    Debug::LogError("express OnAdViewRenderError,type:" + std::to_string(type));
}

void AdvertisementManager::ExpressAdInteractionListener::OnAdViewRenderSucc(ExpressAd /*ad*/, float /*width*/,
                                                                            float /*height*/) {
    Debug::LogError("express OnAdViewRenderSucc,type:" + std::to_string(type));
}

void AdvertisementManager::ExpressAdInteractionListener::OnAdClose(ExpressAd /*ad*/) {
    // A close changes no state: the field keeps its ad. Only a selected dislike reason destroys
    // the ad and empties the field.
    Debug::LogError("express OnAdClose,type:" + std::to_string(type));
}

void AdvertisementManager::ExpressAdDislikeCallback::OnCancel() {
    Debug::LogError("express dislike OnCancel");
}

void AdvertisementManager::ExpressAdDislikeCallback::OnRefuse() {
    Debug::LogError("express dislike onRefuse");
}

void AdvertisementManager::ExpressAdDislikeCallback::OnSelected(int /*index*/, const std::string& reason) {
    Debug::LogError("express dislike OnSelected:" + reason);
    advertisementManager->Use([this](AdvertisementManager& manager) {
        std::atomic<ExpressAd>* field = type == 1   ? &manager.mExpressBannerAd
                                        : type == 0 ? &manager.mExpressFeedad
                                                    : nullptr;
        if (!field) return;
        // The load, the destruction and the clearing happen under the link's lock. OnExpressAdLoad
        // stores under the same lock, so no new ad can slip in between and be cleared without
        // being destroyed. A second selection finds the field empty and stops.
        const ExpressAd loaded = field->load(std::memory_order_acquire);
        if (!loaded) return;
        // The banner is not asked for again: a dislike holds for the rest of the run.
        AdSdk::GetNativeAdManager().DestroyExpressAd(loaded.GetNativeHandle());
        field->store(ExpressAd{}, std::memory_order_release);
    });
}

// ---- Shown ads -----------------------------------------------------------------------------------------

AdvertisementManager::FullScreenAdInteractionListener::FullScreenAdInteractionListener(
    std::shared_ptr<Link> manager, FullScreenVideoAd ad)
    : advertisementManager(std::move(manager)), ad_(ad), outcome_(advertisementManager->Outcome(ad.handle)) {}

void AdvertisementManager::FullScreenAdInteractionListener::OnAdShow() {
    outcome_->shown = true;
    Debug::Log("fullScreenVideoAd show");
}

void AdvertisementManager::FullScreenAdInteractionListener::OnAdVideoBarClick() {
    Debug::Log("fullScreenVideoAd bar click");
}

void AdvertisementManager::FullScreenAdInteractionListener::OnAdClose() {
    // The exchange sets the flag and returns its old value in one step: the first caller gets
    // false and goes on, a later one gets true and leaves, even if two threads arrive together.
    if (outcome_->closed.exchange(true)) {
        Debug::LogWarning("fullScreenVideoAd close reported again; ignored");
        return;
    }
    advertisementManager->Use([this](AdvertisementManager& manager) {
        manager.PostSetTime(kPlayTimeScale);
        // The field is emptied only if it still holds this ad. If ad 5 closes late while the field
        // holds 6, the exchange fails, 6 stays loaded, and `expected` merely receives 6. The
        // request below is made either way.
        FullScreenVideoAd expected = ad_;
        manager.fullScreenVideoAd.compare_exchange_strong(expected, FullScreenVideoAd{},
                                                          std::memory_order_acq_rel);
        manager.RequestInterstitial();
    });
    advertisementManager->Forget(ad_.handle);
    Debug::Log("fullScreenVideoAd close");
}

void AdvertisementManager::FullScreenAdInteractionListener::OnVideoComplete() {
    Debug::Log("fullScreenVideoAd complete");
}

// An error, like a skip or the end of the video, does not count as a close: the field and the time
// scale wait for OnAdClose.
void AdvertisementManager::FullScreenAdInteractionListener::OnVideoError() {
    Debug::Log("fullScreenVideoAd OnVideoError");
}

void AdvertisementManager::FullScreenAdInteractionListener::OnSkippedVideo() {
    Debug::Log("fullScreenVideoAd OnSkippedVideo");
}

AdvertisementManager::RewardAdInteractionListener::RewardAdInteractionListener(std::shared_ptr<Link> manager,
                                                                               RewardVideoAd ad)
    : advertisementManager(std::move(manager)), ad_(ad), outcome_(advertisementManager->Outcome(ad.handle)) {}

void AdvertisementManager::RewardAdInteractionListener::OnAdShow() {
    // OnRewardVerify starts a payment only when this flag is set.
    outcome_->shown = true;
    Debug::Log("rewardVideoAd show");
}

void AdvertisementManager::RewardAdInteractionListener::OnAdVideoBarClick() {
    Debug::Log("rewardVideoAd bar click");
}

void AdvertisementManager::RewardAdInteractionListener::OnAdClose() {
    Debug::Log("rewardVideoAd close");
    if (outcome_->closed.exchange(true)) {
        Debug::LogWarning("rewardVideoAd close reported again; ignored");
        return;
    }
    advertisementManager->Use([this](AdvertisementManager& manager) {
        // Only this ad is forgotten: a close reported late must not drop the next one, loaded since.
        RewardVideoAd expected = ad_;
        manager.rewardAd.compare_exchange_strong(expected, RewardVideoAd{}, std::memory_order_acq_rel);
        manager.RequestRewardBasedVideo();
        manager.PostSetTime(kPlayTimeScale);
        // Queued after the field was cleared, so the check no longer finds the closed ad there.
        manager.link_->Post([](AdvertisementManager& m) { m.CheckConnection(); });
    });
    advertisementManager->Forget(ad_.handle);
    Debug::Log("Rewarded Close event received");
}

void AdvertisementManager::RewardAdInteractionListener::OnVideoComplete() {
    Debug::Log("rewardVideoAd complete");
}

// Neither cancels nor grants anything; the reward depends on OnRewardVerify alone.
void AdvertisementManager::RewardAdInteractionListener::OnVideoError() {
    Debug::LogError("rewardVideoAd error");
}

void AdvertisementManager::RewardAdInteractionListener::OnRewardVerify(bool rewardVerify, int rewardAmount,
                                                                       const std::string& rewardName) {
    Debug::Log(std::string("verify:") + (rewardVerify ? "True" : "False") +
               " amount:" + std::to_string(rewardAmount) + " name:" + rewardName);
    // An unverified report leaves the flags untouched, so a later verified one can still pay.
    // Reports of false, true, true for a shown ad give nothing, one payment and one warning.
    if (!rewardVerify) return;
    if (!outcome_->shown) {
        Debug::LogWarning("A reward was reported for a rewarded ad that never showed; nothing is granted");
        return;
    }
    // This test comes last because it uses up the ad's single payment; ahead of the `shown` test,
    // a report that came too early would spend it. `closed` is not tested, so a reward verified
    // after the close still starts the routine.
    if (outcome_->rewarded.exchange(true)) {
        Debug::LogWarning("The reward of this rewarded ad was reported again; it is granted once");
        return;
    }
    // The closure shares ownership of the record, which therefore outlives both Forget and this
    // listener until the routine has it. The reported amount and name are only logged and not
    // passed on.
    advertisementManager->Post([outcome = outcome_](AdvertisementManager& manager) {
        // The ad's handle keeps the routine names of different ads apart: handle 7 gives
        // "CompleteRewardedVideo7".
        manager.StartRoutine("CompleteRewardedVideo" + std::to_string(outcome->ad),
                             manager.CompleteRewardedVideo(outcome));
    });
}

// ---- The advertised app's download ---------------------------------------------------------------------

void AdvertisementManager::AppDownloadListener::OnIdle() {}

// The download callbacks change nothing in the game. Their Chinese log texts name the state and
// what a tap on the download area does: pause while downloading, resume when paused, download
// again after a failure or a finish, open once installed.
void AdvertisementManager::AppDownloadListener::OnDownloadActive(int64_t, int64_t, const std::string&,
                                                                 const std::string&) {
    Debug::Log("下载中，点击下载区域暂停");
}

void AdvertisementManager::AppDownloadListener::OnDownloadPaused(int64_t, int64_t, const std::string&,
                                                                 const std::string&) {
    Debug::Log("下载暂停，点击下载区域继续");
}

void AdvertisementManager::AppDownloadListener::OnDownloadFailed(int64_t, int64_t, const std::string&,
                                                                 const std::string&) {
    Debug::LogError("下载失败，点击下载区域重新下载");
}

void AdvertisementManager::AppDownloadListener::OnDownloadFinished(int64_t, const std::string&,
                                                                   const std::string&) {
    Debug::Log("下载完成，点击下载区域重新下载");
}

void AdvertisementManager::AppDownloadListener::OnInstalled(const std::string&, const std::string&) {
    Debug::Log("安装完成，点击下载区域打开");
}

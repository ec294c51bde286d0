#pragma once
// The advertising manager's listeners: what the game does with each SDK callback, on the SDK's thread.
// Each holds `advertisementManager`, the link to the manager it reports to, which lets them reach the
// manager only while it lives and hand main-loop work to the main-thread queue.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/android/AdSdkListeners.h"
#include "services/AdvertisementManager.h"

// What became of one loaded ad; shared by its interaction listener (SDK thread) and the manager's watch
// of the screen (main loop), so a close or a reward counts once whoever sees it first.
struct AdvertisementManager::AdOutcome {
    uint64_t ad = 0;
    // The reward mode the ad was shown for; main loop only.
    std::string mode;
    std::atomic<bool> shown{false};
    std::atomic<bool> rewarded{false};
    std::atomic<bool> closed{false};
};

class AdvertisementManager::Link {
public:
    Link(AdvertisementManager* manager, MainThreadQueue* queue);

    // Runs `use` with the manager unless it is gone; a manager being destroyed waits for it to end.
    void Use(const std::function<void(AdvertisementManager&)>& use);
    // Runs `work` with the manager on the main loop, if the manager still exists by then.
    void Post(std::function<void(AdvertisementManager&)> work);
    // The manager is going: later uses and posts do nothing.
    void Cut();
    // The outcome record of an ad, made on first ask; Forget drops the link's copy.
    std::shared_ptr<AdOutcome> Outcome(uint64_t ad);
    void Forget(uint64_t ad);

private:
    // Recursive: a use may post, start a request or ask for an outcome.
    std::recursive_mutex mutex_;
    AdvertisementManager* manager_;
    MainThreadQueue* queue_;
    const Ref<AdvertisementManager> ref_;
    std::unordered_map<uint64_t, std::shared_ptr<AdOutcome>> outcomes_;
};

class AdvertisementManager::RewardVideoAdListener : public IRewardVideoAdListener {
public:
    explicit RewardVideoAdListener(std::shared_ptr<Link> manager)
        : advertisementManager(std::move(manager)) {}
    void OnError(int code, const std::string& message) override;
    void OnRewardVideoAdLoad(RewardVideoAd ad) override;
    void OnExpressRewardVideoAdLoad(ExpressAd ad) override;
    void OnRewardVideoCached() override;

    std::shared_ptr<Link> advertisementManager;
};

class AdvertisementManager::FullScreenVideoAdListener : public IFullScreenVideoAdListener {
public:
    explicit FullScreenVideoAdListener(std::shared_ptr<Link> manager)
        : advertisementManager(std::move(manager)) {}
    void OnError(int code, const std::string& message) override;
    void OnFullScreenVideoAdLoad(FullScreenVideoAd ad) override;
    void OnExpressFullScreenVideoAdLoad(ExpressAd ad) override;
    void OnFullScreenVideoCached() override;

    std::shared_ptr<Link> advertisementManager;
};

// `type`: 1 banner, 0 feed.
class AdvertisementManager::ExpressAdListener : public IExpressAdListener {
public:
    ExpressAdListener(std::shared_ptr<Link> manager, int type)
        : advertisementManager(std::move(manager)), type(type) {}
    void OnError(int code, const std::string& message) override;
    void OnExpressAdLoad(const std::vector<ExpressAd>& ads) override;

    std::shared_ptr<Link> advertisementManager;
    int type;
};

class AdvertisementManager::ExpressAdInteractionListener : public IExpressAdInteractionListener {
public:
    ExpressAdInteractionListener(std::shared_ptr<Link> manager, int type)
        : advertisementManager(std::move(manager)), type(type) {}
    void OnAdClicked(ExpressAd ad) override;
    void OnAdShow(ExpressAd ad) override;
    void OnAdViewRenderError(ExpressAd ad, int code, const std::string& message) override;
    void OnAdViewRenderSucc(ExpressAd ad, float width, float height) override;
    void OnAdClose(ExpressAd ad) override;

    std::shared_ptr<Link> advertisementManager;
    int type;
};

class AdvertisementManager::ExpressAdDislikeCallback : public IDislikeInteractionListener {
public:
    ExpressAdDislikeCallback(std::shared_ptr<Link> manager, int type)
        : advertisementManager(std::move(manager)), type(type) {}
    void OnCancel() override;
    void OnRefuse() override;
    void OnSelected(int index, const std::string& reason) override;

    std::shared_ptr<Link> advertisementManager;
    int type;
};

// Bound to the ad it was given to, so a late or repeated report of that ad cannot clear or pay for
// another one.
class AdvertisementManager::FullScreenAdInteractionListener : public IFullScreenVideoAdInteractionListener {
public:
    FullScreenAdInteractionListener(std::shared_ptr<Link> manager, FullScreenVideoAd ad);
    void OnAdShow() override;
    void OnAdVideoBarClick() override;
    void OnAdClose() override;
    void OnVideoComplete() override;
    void OnVideoError() override;
    void OnSkippedVideo() override;

    std::shared_ptr<Link> advertisementManager;

private:
    FullScreenVideoAd ad_;
    std::shared_ptr<AdOutcome> outcome_;
};

class AdvertisementManager::RewardAdInteractionListener : public IRewardAdInteractionListener {
public:
    RewardAdInteractionListener(std::shared_ptr<Link> manager, RewardVideoAd ad);
    void OnAdShow() override;
    void OnAdVideoBarClick() override;
    void OnAdClose() override;
    void OnVideoComplete() override;
    void OnVideoError() override;
    void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName) override;

    std::shared_ptr<Link> advertisementManager;

private:
    RewardVideoAd ad_;
    std::shared_ptr<AdOutcome> outcome_;
};

class AdvertisementManager::AppDownloadListener : public IAppDownloadListener {
public:
    explicit AppDownloadListener(std::shared_ptr<Link> manager) : advertisementManager(std::move(manager)) {}
    void OnIdle() override;
    void OnDownloadActive(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                          const std::string& appName) override;
    void OnDownloadPaused(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                          const std::string& appName) override;
    void OnDownloadFailed(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                          const std::string& appName) override;
    void OnDownloadFinished(int64_t totalBytes, const std::string& fileName,
                            const std::string& appName) override;
    void OnInstalled(const std::string& fileName, const std::string& appName) override;

    std::shared_ptr<Link> advertisementManager;
};

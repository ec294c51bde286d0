#pragma once
// The listener interfaces through which the advertising SDK reports back. Every callback runs on the SDK's
// own worker thread, never on the main loop, one at a time and in the order the SDK produced them. A
// callback may call the SDK again (load, show, set listeners); anything that must touch the game belongs
// on the main-thread queue. An exception thrown by a callback is caught and logged by the SDK.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/android/AdSdkAds.h"

class IRewardVideoAdListener {
public:
    virtual ~IRewardVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(RewardVideoAd ad) = 0;
    // The express kind of rewarded video; this SDK never delivers one for a plain load.
    virtual void OnExpressRewardVideoAdLoad(ExpressAd ad) = 0;
    virtual void OnRewardVideoCached() = 0;
};

class IFullScreenVideoAdListener {
public:
    virtual ~IFullScreenVideoAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnFullScreenVideoAdLoad(FullScreenVideoAd ad) = 0;
    virtual void OnExpressFullScreenVideoAdLoad(ExpressAd ad) = 0;
    virtual void OnFullScreenVideoCached() = 0;
};

class IExpressAdListener {
public:
    virtual ~IExpressAdListener() = default;
    virtual void OnError(int code, const std::string& message) = 0;
    virtual void OnExpressAdLoad(const std::vector<ExpressAd>& ads) = 0;
};

class IExpressAdInteractionListener {
public:
    virtual ~IExpressAdInteractionListener() = default;
    virtual void OnAdClicked(ExpressAd ad) = 0;
    virtual void OnAdShow(ExpressAd ad) = 0;
    virtual void OnAdViewRenderError(ExpressAd ad, int code, const std::string& message) = 0;
    virtual void OnAdViewRenderSucc(ExpressAd ad, float width, float height) = 0;
    virtual void OnAdClose(ExpressAd ad) = 0;
};

class IDislikeInteractionListener {
public:
    virtual ~IDislikeInteractionListener() = default;
    virtual void OnCancel() = 0;
    virtual void OnRefuse() = 0;
    virtual void OnSelected(int index, const std::string& reason) = 0;
};

class IFullScreenVideoAdInteractionListener {
public:
    virtual ~IFullScreenVideoAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnSkippedVideo() = 0;
};

class IRewardAdInteractionListener {
public:
    virtual ~IRewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardVerify(bool rewardVerify, int rewardAmount, const std::string& rewardName) = 0;
};

class IAppDownloadListener {
public:
    virtual ~IAppDownloadListener() = default;
    virtual void OnIdle() = 0;
    virtual void OnDownloadActive(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadPaused(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFailed(int64_t totalBytes, int64_t currBytes, const std::string& fileName,
                                  const std::string& appName) = 0;
    virtual void OnDownloadFinished(int64_t totalBytes, const std::string& fileName,
                                    const std::string& appName) = 0;
    virtual void OnInstalled(const std::string& fileName, const std::string& appName) = 0;
};

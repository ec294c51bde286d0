#pragma once
// What the advertising SDK hands the game: the ad loader, loaded ads, the banner manager and the host
// activity. Each is a small handle (an id into the installed AdSdk), trivially copyable, so a field
// holding one can be a lock-free std::atomic published by one thread and read by another. Calls on a
// handle whose ad is spent or gone, or with no SDK installed, do nothing. Any thread may call them.

#include <cstdint>
#include <memory>

#include "platform/android/AdSdkSlot.h"

class IRewardVideoAdListener;
class IFullScreenVideoAdListener;
class IExpressAdListener;
class IRewardAdInteractionListener;
class IFullScreenVideoAdInteractionListener;
class IExpressAdInteractionListener;
class IDislikeInteractionListener;
class IAppDownloadListener;

// The Android activity that hosts the game.
struct HostActivity {
    uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }
    friend bool operator==(HostActivity, HostActivity) = default;
};

struct RewardVideoAd {
    uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }
    friend bool operator==(RewardVideoAd, RewardVideoAd) = default;

    void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener) const;
    void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) const;
    void ShowRewardVideoAd() const;
};

struct FullScreenVideoAd {
    uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }
    friend bool operator==(FullScreenVideoAd, FullScreenVideoAd) = default;

    void SetFullScreenVideoAdInteractionListener(
        std::shared_ptr<IFullScreenVideoAdInteractionListener> listener) const;
    void SetDownloadListener(std::shared_ptr<IAppDownloadListener> listener) const;
    void ShowFullScreenVideoAd() const;
};

struct ExpressAd {
    uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }
    friend bool operator==(ExpressAd, ExpressAd) = default;

    void SetSlideIntervalTime(int milliseconds) const;
    void SetExpressInteractionListener(std::shared_ptr<IExpressAdInteractionListener> listener) const;
    // The handle the banner manager takes.
    uint64_t GetNativeHandle() const { return handle; }
};

// Loads ads. Each call returns at once; the result arrives later on the listener, on the SDK's thread.
struct AdLoader {
    uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }

    void LoadRewardVideoAd(const AdSdkSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) const;
    void LoadFullScreenVideoAd(const AdSdkSlot& slot,
                               std::shared_ptr<IFullScreenVideoAdListener> listener) const;
    void LoadExpressBannerAd(const AdSdkSlot& slot, std::shared_ptr<IExpressAdListener> listener) const;
};

// Shows and removes express banners.
struct NativeAdManager {
    uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }

    void ShowExpressBannerAd(HostActivity activity, uint64_t nativeHandle,
                             std::shared_ptr<IExpressAdInteractionListener> listener,
                             std::shared_ptr<IDislikeInteractionListener> dislike) const;
    void DestroyExpressAd(uint64_t nativeHandle) const;
};

#pragma once
// Rewarded and full-screen advertisements. Only the test build's ad-free rewards work so far: without
// an advertising SDK no ad is ever ready.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AdvertisementManager : public Component {
public:
    static inline Ref<AdvertisementManager> _Instance;

    // The mode of the last reward request; "" when none is pending.
    std::string modeString;
    bool isReady = false;
    // Seconds of play since the last ad.
    float interstitialCheck = 0;
    // Full-screen ads asked for since start, shown or not.
    int interstitialRequests = 0;

    void Awake() override { _Instance = this; }
    void Update() override;

    void SetInterTime(bool _start);
    bool ShowInterstitial();
    void ShowReward(std::string mode);
    void OnCompleteRewardedShow();

private:
    bool startInterTimer = false;
};

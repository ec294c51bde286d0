#include "services/AdvertisementManager.h"

#include <utility>

#include "platform/time/Time.h"
#include "services/ABTest_Script.h"
#include "services/RewardRouting.h"

namespace {
// Play runs at this time scale; an ad stops the game and every reward restores it.
constexpr float kPlayTimeScale = 2.0f;
}  // namespace

void AdvertisementManager::Update() {
    // No ad loads yet, so only a test build, whose rewards need no ad, has one ready.
    isReady = ABTest_Script::_Instance && ABTest_Script::_Instance->isInTest;
    if (startInterTimer) interstitialCheck += Time::deltaTime;
}

void AdvertisementManager::SetInterTime(bool _start) {
    if (_start) {
        startInterTimer = true;
    } else {
        interstitialCheck = 0;
        startInterTimer = false;
    }
}

bool AdvertisementManager::ShowInterstitial() {
    ++interstitialRequests;
    return false;
}

void AdvertisementManager::ShowReward(std::string mode) {
    modeString = std::move(mode);
    if (ABTest_Script::_Instance && ABTest_Script::_Instance->isInTest) {
        OnCompleteRewardedShow();
        return;
    }
    // No ad can be shown yet, so a normal build grants nothing.
}

void AdvertisementManager::OnCompleteRewardedShow() {
    RewardRouting::Grant(modeString);
    modeString.clear();
    Time::timeScale = kPlayTimeScale;
}

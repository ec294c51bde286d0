/*
 * Keeps the gift gauge in step with GameMaster::giftBoxCount. Opening sets the fill at once, while
 * AddAmount changes and caps the count, then slides the fill to the new fraction and saves.
 */
#include "screens/GiftProgress.h"

#include "platform/core/Saturating.h"
#include "platform/tween/Tween.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kStepSeconds = 0.3f;

int MaxSteps() {
    return GameController::_Instance ? GameController::_Instance->MaxGiftBoxCount() : 0;
}

float Fraction() {
    const int max = MaxSteps();
    return max > 0 ? static_cast<float>(GameMaster::giftBoxCount) / static_cast<float>(max) : 0;
}
}  // namespace

void GiftProgress::SetAmount(float value) {
    amount = value;
    if (fill) fill->SetFillAmount(value);
}

void GiftProgress::OnEnable() {
    SetAmount(Fraction());
}

void GiftProgress::AddAmount(int _cnt) {
    if (VibrationManager::_instance) VibrationManager::_instance->Vibrate(TapticModel::medium);
    GameMaster::giftBoxCount = SaturatingAdd(GameMaster::giftBoxCount, _cnt);
    const int max = MaxSteps();
    if (max > 0 && GameMaster::giftBoxCount >= max) GameMaster::giftBoxCount = max;
    // An earlier slide is stopped so that two tweens do not write the amount together. The new one
    // starts from what is shown: adding 1 to 3 of 10 moves it from 0.3 to 0.4.
    tween::Kill(this);
    tween::Float(
        this, [this] { return Amount(); }, [this](float v) { SetAmount(v); }, Fraction(), kStepSeconds)
        .SetEase(Ease::OutSine);
    if (GameMaster::_Instance) GameMaster::_Instance->Save();
}

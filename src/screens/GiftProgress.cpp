#include "screens/GiftProgress.h"

#include "platform/core/Saturating.h"
#include "platform/core/Service.h"
#include "platform/tween/Tween.h"
#include "services/VibrationManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kStepSeconds = 0.3f;

int MaxSteps() {
    return PresentOr(GameController::_Instance, 0, &GameController::MaxGiftBoxCount);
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
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, TapticModel::medium);
    GameMaster::giftBoxCount = SaturatingAdd(GameMaster::giftBoxCount, _cnt);
    const int max = MaxSteps();
    if (max > 0 && GameMaster::giftBoxCount >= max) GameMaster::giftBoxCount = max;
    tween::Kill(this);
    tween::Float(
        this, [this] { return Amount(); }, [this](float v) { SetAmount(v); }, Fraction(), kStepSeconds)
        .SetEase(Ease::OutSine);
    GameMaster::SaveIfPresent();
}

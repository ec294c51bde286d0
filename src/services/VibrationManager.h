#pragma once
// Turns the six feedback kinds into vibrator patterns; silent while the player has vibration off.

#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/TapticModel.h"

class VibrationManager : public Component {
public:
    static inline Ref<VibrationManager> _instance;

    void Awake() override { _instance = this; }
    void OnDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
    bool WantsUpdate() const override { return false; }

    void Vibrate(TapticModel model);

private:
    std::array<int64_t, 2> timing{};
    std::array<int32_t, 2> amp{};
};

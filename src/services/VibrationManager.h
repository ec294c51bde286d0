#pragma once
// Turns the game's vibration kinds into vibrator requests.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/TapticModel.h"

class VibrationManager : public Component {
public:
    static inline Ref<VibrationManager> _instance;

    void Awake() override { _instance = this; }
    void Vibrate(TapticModel model);

    bool WantsUpdate() const override { return false; }
};

/*
 * Picks a vibration by feedback kind: one pulse for heavy, medium and light, two joined stages for
 * the others.
 */
#include "services/VibrationManager.h"

#include "platform/android/Vibrator.h"
#include "state/GameMaster.h"

void VibrationManager::Vibrate(TapticModel model) {
    if (!GameMaster::vibration) return;
    // Plays t0 milliseconds at strength a0, then t1 at a1: success is 20 ms at 170, then 40 ms at
    // 140. The -1 means no repeat.
    auto waveform = [this](int64_t t0, int64_t t1, int32_t a0, int32_t a1) {
        timing = {t0, t1};
        amp = {a0, a1};
        Vibrator::Default().VibrateWaveform(std::vector<int64_t>(timing.begin(), timing.end()),
                                            std::vector<int>(amp.begin(), amp.end()), -1);
    };
    switch (model) {
        case TapticModel::heavy:
            // Duration in milliseconds, then strength out of 255.
            Vibrator::Default().Vibrate(60, 200);
            break;
        case TapticModel::medium:
            Vibrator::Default().Vibrate(40, 170);
            break;
        case TapticModel::light:
            Vibrator::Default().Vibrate(20, 140);
            break;
        case TapticModel::success:
            waveform(20, 40, 170, 140);
            break;
        case TapticModel::warning:
            waveform(60, 40, 200, 170);
            break;
        case TapticModel::error:
            waveform(60, 20, 200, 140);
            break;
    }
}

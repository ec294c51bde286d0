#include "services/VibrationManager.h"

#include "state/GameMaster.h"

void VibrationManager::Vibrate(TapticModel) {
    if (!GameMaster::vibration) return;
    // The vibrator stand-in is not wired yet; the setting is honoured already.
}

#pragma once
// Sound and vibration for the panels, through the managers when they are there (a cut-down scene may
// have neither).

#include "platform/core/Service.h"
#include "services/AudioManager.h"
#include "services/TapticModel.h"
#include "services/VibrationManager.h"

namespace feedback {

inline void Play(AudioRef AudioManager::*sound) {
    AudioManager::Sound(sound).Play();
}

inline void Vibrate(TapticModel model) {
    IfPresent(VibrationManager::_instance, &VibrationManager::Vibrate, model);
}

}  // namespace feedback

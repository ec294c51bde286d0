#pragma once
// Sound and vibration for the panels, through the managers when they are there (a cut-down scene may
// have neither).

#include "services/AudioManager.h"
#include "services/TapticModel.h"
#include "services/VibrationManager.h"

namespace feedback {

inline void Play(AudioRef AudioManager::*sound) {
    if (AudioManager* audio = AudioManager::_Instance.get()) (audio->*sound).Play();
}

inline void Vibrate(TapticModel model) {
    if (VibrationManager* vibration = VibrationManager::_instance.get()) vibration->Vibrate(model);
}

}  // namespace feedback

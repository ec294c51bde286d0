/*
 * Keeps the global volume within 0 to 1 and passes each new value to the installed backend.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/detail/AudioBackend.h"

namespace {
float gVolume = 1.0f;
}

float AudioListener::volume() {
    return gVolume;
}

void AudioListener::SetVolume(float value) {
    gVolume = std::clamp(value, 0.0f, 1.0f);
    audio::detail::Backend().SetListenerGain(gVolume);
}

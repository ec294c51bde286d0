/*
 * Hands an opened OpenAL backend to the shared backend slot; a failed open returns before touching
 * the one already installed.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/detail/AudioBackend.h"
#include "platform/audio/detail/OpenAlAudioBackend.h"

bool AudioDevice::Open() {
    auto device = audio::detail::OpenAlAudioBackend::Open();
    if (!device) return false;
    audio::detail::InstallBackend(std::move(device));
    return true;
}

void AudioDevice::Close() {
    audio::detail::InstallBackend(nullptr);
}

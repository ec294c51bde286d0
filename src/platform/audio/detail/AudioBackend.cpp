/*
 * Owns the one installed backend, created silent on first use, so Backend always has an object to
 * return.
 */
#include "platform/audio/detail/AudioBackend.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/detail/NullAudioBackend.h"

namespace audio::detail {
namespace {
std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    return backend;
}
}  // namespace

AudioBackend& Backend() {
    return *Installed();
}

void InstallBackend(std::unique_ptr<AudioBackend> backend) {
    Installed() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // A new backend knows nothing of a volume set earlier, so it is sent again.
    Installed()->SetListenerGain(AudioListener::volume());
}

}  // namespace audio::detail

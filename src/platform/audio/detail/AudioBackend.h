#pragma once
// The seam between the sound components and a sound device. AudioSource decides what plays and when;
// the backend only makes it heard. The installed backend is silent until the window build installs a
// device backend (OpenAL), so headless runs and tests need no sound card. Main thread only.

#include <cstdint>
#include <memory>

class AudioClip;

namespace audio::detail {

using VoiceId = std::uint32_t;  // 0: no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a clip from `offset` seconds; returns 0 when it cannot play (the source then plays silently).
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
                         float offset) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // The global volume, over every voice.
    virtual void SetListenerGain(float gain) = 0;
};

// The installed backend (the silent one unless another was installed).
AudioBackend& Backend();
// Takes over a backend; null puts back the silent one. The listener gain is carried over.
void InstallBackend(std::unique_ptr<AudioBackend> backend);

}  // namespace audio::detail

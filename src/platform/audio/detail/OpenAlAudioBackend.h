#pragma once
// Makes the sound sources heard through OpenAL Soft: one AL source per voice, one AL buffer per clip
// (uploaded the first time it plays and kept while the clip lives). Window mode installs it; when no
// device opens (no sound card, no driver), Open returns null and the game stays silent.

#include <memory>
#include <unordered_map>

#include "platform/audio/detail/AudioBackend.h"

namespace audio::detail {

class OpenAlAudioBackend : public AudioBackend {
public:
    // The default device, or the one named; null when it cannot be opened.
    static std::unique_ptr<OpenAlAudioBackend> Open(const char* deviceName = nullptr);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch, bool loop,
                 float offset) override;
    void Stop(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetListenerGain(float gain) override;

    // The AL source of a voice, 0 when it is not playing (for tests that ask the device).
    unsigned SourceOf(VoiceId voice) const;
    int liveVoices() const { return static_cast<int>(voices_.size()); }

private:
    OpenAlAudioBackend() = default;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    // Frees the sources that have played out and the buffers of clips nobody holds any more.
    void Sweep();

    struct Voice {
        unsigned source = 0;
        const AudioClip* clip = nullptr;
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    void* device_ = nullptr;
    void* context_ = nullptr;
    VoiceId last_ = 0;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace audio::detail

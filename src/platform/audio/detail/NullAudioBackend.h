#pragma once
// Plays nothing. Hands out voice ids so callers treat it like a device.

#include "platform/audio/detail/AudioBackend.h"

namespace audio::detail {

class NullAudioBackend : public AudioBackend {
public:
    VoiceId Play(const std::shared_ptr<const AudioClip>&, float, float, bool, float) override {
        return ++last_;
    }
    void Stop(VoiceId) override {}
    void SetGain(VoiceId, float) override {}
    void SetPitch(VoiceId, float) override {}
    void SetLoop(VoiceId, bool) override {}
    void SetListenerGain(float) override {}

private:
    VoiceId last_ = 0;
};

}  // namespace audio::detail

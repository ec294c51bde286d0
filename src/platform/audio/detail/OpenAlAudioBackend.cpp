/*
 * Turns clips into 16-bit OpenAL buffers and plays each voice on its own source. Play sweeps what
 * has finished, finds or uploads the buffer, sets up a source and files it under a new id, by
 * which the later calls find it. buffers_ shares ownership of a clip while a voice holds just its
 * address, so a buffer must stay as long as a voice plays from it. The calls work on the context
 * that Open made current.
 */
#include "platform/audio/detail/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/log/Debug.h"

namespace audio::detail {

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::Open(const char* deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        Debug::Log("sound: no audio device, playing silently");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Both failures end here: a context that exists but cannot be made current is destroyed before
    // its device is closed.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Debug::Log("sound: the audio device gave no context, playing silently");
        return nullptr;
    }
    std::unique_ptr<OpenAlAudioBackend> backend(new OpenAlAudioBackend());
    backend->device_ = device;
    backend->context_ = context;
    // Sources are not placed in space: every sound is heard as it was made.
    alDistanceModel(AL_NONE);
    return backend;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    // Sources go first, because OpenAL refuses to delete a buffer that a source still uses. The
    // context is then released before it is destroyed, and the device closes last.
    for (auto& [id, v] : voices_) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.id;
    const std::vector<float>& data = clip->data();
    // The two formats used below cover mono and stereo. A 0 makes Play give up on the sound.
    if (data.empty() || clip->channels() > 2) return 0;
    std::vector<int16_t> pcm(data.size());
    std::transform(data.begin(), data.end(), pcm.begin(), [](float s) {
        // Clamping comes before scaling so that a loud sample cannot overflow 16 bits: 1.5 becomes
        // 32767, and -1 becomes -32767.
        return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    // Reading the error also clears it, so an older one is not blamed on the calls that follow.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    // Held here so that the address cannot be reused by another clip while the buffer exists.
    buffers_[clip.get()] = {clip, id};
    return id;
}

void OpenAlAudioBackend::Sweep() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        // A looping source does not reach this state by itself; it stays until Stop or until its
        // looping is turned off.
        if (state == AL_STOPPED) {
            alDeleteSources(1, &it->second.source);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Runs after the voices are swept, so buffers they have just let go can be freed in the
        // same pass. A use count of 1 means that this map is the clip's last owner; a voice may
        // still be playing it, which is why both conditions are checked.
        const bool used = std::any_of(voices_.begin(), voices_.end(),
                                      [&](const auto& v) { return v.second.clip == it->first; });
        if (!used && it->second.clip.use_count() == 1) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

VoiceId OpenAlAudioBackend::Play(const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
                                 bool loop, float offset) {
    if (!clip) return 0;
    // Finished sources are given back before a new one is requested, which matters when the device
    // is near its limit.
    Sweep();
    const ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // Out of sources (the device's limit): this sound stays silent rather than cutting another.
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // With its position left at the default origin, a relative source sits right at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_GAIN, std::max(0.0f, gain));
    // AL_PITCH takes no negative value, so the sign is dropped and the rest is bounded: -1.5 plays
    // at 1.5, 0 at 0.01 and 8 at 4.
    alSourcef(source, AL_PITCH, std::clamp(std::fabs(pitch), 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (offset > 0) alSourcef(source, AL_SEC_OFFSET, std::min(offset, clip->length()));
    alSourcePlay(source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return 0;
    }
    // Steps over 0 when the counter wraps, since 0 means no voice.
    if (++last_ == 0) ++last_;
    voices_[last_] = {source, clip.get()};
    return last_;
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    // The owner may still hold the id of a voice that Sweep has already freed; stopping it does
    // nothing.
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
}

void OpenAlAudioBackend::SetGain(VoiceId voice, float gain) {
    // SourceOf gives 0 for a voice that is gone, and the change is then dropped.
    if (const ALuint s = SourceOf(voice)) alSourcef(s, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (const ALuint s = SourceOf(voice)) alSourcef(s, AL_PITCH, std::clamp(std::fabs(pitch), 0.01f, 4.0f));
}

void OpenAlAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (const ALuint s = SourceOf(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioBackend::SetListenerGain(float gain) {
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

unsigned OpenAlAudioBackend::SourceOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.source;
}

}  // namespace audio::detail

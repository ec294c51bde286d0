#pragma once
// A sound source on a scene object. It keeps its own account of what plays, on the engine's clock, so
// isPlaying and time() behave the same with or without a sound device; the audio backend only makes it
// heard. Delays count scaled game time, like every wait of the game; a clip, once started, plays at
// its pitch in real time, as the device plays it, so a time scale of 2 does not make sounds end early.
// Disabling the object stops its sounds.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

class AudioSource : public Component {
public:
    AudioClipHandle clip;
    float volume = 1.0f;
    // Playback speed; 1 is normal. Read when a sound starts and whenever it changes while playing.
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    // Play when the object is enabled.
    bool playOnAwake = false;

    // Plays the clip from its start; a sound of this source already playing restarts.
    void Play();
    // Plays the clip after `seconds` of scaled game time; isPlaying is true while it waits.
    void PlayDelayed(float seconds);
    // Plays a clip over whatever this source plays, without changing `clip`.
    void PlayOneShot(AudioClipHandle oneShot, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();

    bool isPlaying() const;
    // Seconds into the clip (0 while waiting or stopped).
    float time() const;
    // Whether the clip is waiting for its delay.
    bool isWaiting() const { return waitingUntil_.has_value(); }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Voice {
        AudioClipHandle clip;
        float volumeScale = 1.0f;
        double position = 0;
        bool loop = false;
        int startFrame = 0;
        std::uint32_t id = 0;  // the backend's voice; 0: none
    };
    Voice Start(AudioClipHandle what, float volumeScale, bool loops);
    void StopVoice(Voice& v);
    // Advances a voice by real seconds; false once it has played out.
    bool Advance(Voice& v, double seconds);
    float Gain(const Voice& v) const;

    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    std::optional<double> waitingUntil_;
    float sentPitch_ = 1.0f;
    float sentVolume_ = 1.0f;
    bool sentMute_ = false;
};

/*
 * Tracks one main voice, a list of one-shots and an optional delayed start, with each voice
 * counting its own position while the backend makes the sound. Start builds the voices; Update
 * moves them on, drops those that have run out, starts a delayed clip once due and passes changed
 * settings to the backend. Disabling and destroying both go through Stop, which ends the lot.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>
#include <type_traits>

#include "platform/audio/detail/AudioBackend.h"
#include "platform/time/Time.h"

using audio::detail::Backend;

AudioSource::Voice AudioSource::Start(AudioClipHandle what, float volumeScale, bool loops) {
    // The header keeps the backend out of sight and holds its voices in a plain integer of the same type.
    static_assert(std::is_same_v<decltype(Voice::id), audio::detail::VoiceId>);
    Voice v;
    v.clip = std::move(what);
    v.volumeScale = volumeScale;
    v.loop = loops;
    v.startFrame = Time::frameCount;
    // Gain reads the voice's volumeScale, so that field has to be filled in before this call.
    v.id = Backend().Play(v.clip, Gain(v), pitch, loops, 0.0f);
    sentPitch_ = pitch;
    sentVolume_ = volume;
    sentMute_ = mute;
    return v;
}

float AudioSource::Gain(const Voice& v) const {
    return mute ? 0.0f : volume * v.volumeScale;
}

void AudioSource::StopVoice(Voice& v) {
    if (v.id) Backend().Stop(v.id);
    // Clearing the id makes a second stop harmless and keeps later setting changes from reaching a
    // finished voice.
    v.id = 0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    // Drops a pending delay, which would otherwise restart the clip later. Together with
    // PlayDelayed clearing main_, this keeps a main voice and a wait from existing at once.
    waitingUntil_.reset();
    if (main_) StopVoice(*main_);
    main_.reset();
    if (clip) main_ = Start(clip, 1.0f, loop);
}

void AudioSource::PlayDelayed(float seconds) {
    if (!isActiveAndEnabled()) return;
    if (main_) StopVoice(*main_);
    main_.reset();
    if (!clip) return;
    // A negative delay counts as zero; even then the clip starts in a later Update, not here.
    waitingUntil_ = Time::timeAsDouble + std::max(0.0f, seconds);
}

void AudioSource::PlayOneShot(AudioClipHandle oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    oneShots_.push_back(Start(std::move(oneShot), volumeScale, false));
}

void AudioSource::Stop() {
    waitingUntil_.reset();
    if (main_) StopVoice(*main_);
    main_.reset();
    for (Voice& v : oneShots_) StopVoice(v);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return main_.has_value() || waitingUntil_.has_value() || !oneShots_.empty();
}

float AudioSource::time() const {
    return main_ ? static_cast<float>(main_->position) : 0.0f;
}

bool AudioSource::Advance(Voice& v, double seconds) {
    const double length = v.clip ? v.clip->length() : 0.0;
    // A sound started this frame begins at its start.
    if (v.startFrame != Time::frameCount) v.position += seconds;
    if (v.position < length) return true;
    if (v.loop && length > 0) {
        // Keeps the overshoot, so a 2 s loop that reaches 2.3 s goes on from 0.3 s, even if one
        // step spans several rounds.
        v.position = std::fmod(v.position, length);
        return true;
    }
    StopVoice(v);
    return false;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    // The absolute value keeps positions moving forward under a negative pitch, so such a voice
    // still runs out.
    const double step = Time::unscaledDeltaTime * std::fabs(pitch);
    if (main_ && !Advance(*main_, step)) main_.reset();
    std::erase_if(oneShots_, [&](Voice& v) { return !Advance(v, step); });

    // The small tolerance keeps rounding in the summed time from delaying the start by a frame.
    if (waitingUntil_ && Time::timeAsDouble + 1e-9 >= *waitingUntil_) {
        waitingUntil_.reset();
        if (clip) main_ = Start(clip, 1.0f, loop);
    }

    if (pitch != sentPitch_ || volume != sentVolume_ || mute != sentMute_) {
        sentPitch_ = pitch;
        sentVolume_ = volume;
        sentMute_ = mute;
        auto sync = [&](const Voice& v) {
            if (!v.id) return;
            Backend().SetPitch(v.id, pitch);
            Backend().SetGain(v.id, Gain(v));
        };
        if (main_) sync(*main_);
        for (const Voice& v : oneShots_) sync(v);
    }
    // One-shots are left out because they are started without looping.
    if (main_ && main_->loop != loop) {
        main_->loop = loop;
        if (main_->id) Backend().SetLoop(main_->id, loop);
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

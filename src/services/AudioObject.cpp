/*
 * Plays one sound through the AudioSource on the same game object, unless GameMaster::sfx is off.
 * The play methods share that source and set its pitch on every start.
 */
#include "services/AudioObject.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/random/Random.h"
#include "state/GameMaster.h"

AudioSource* AudioObject::ASourceGet() {
    if (!aSource) aSource = gameObject->GetComponent<AudioSource>();
    return aSource.get();
}

void AudioObject::Start() {
    if (startAtBegining) Play();
}

void AudioObject::Play() {
    if (!GameMaster::sfx) return;
    // Counts requests, even when no source is found.
    ++playCount;
    if (AudioSource* s = ASourceGet()) {
        // Undoes a pitch left by PlayWithPitch.
        s->pitch = 1;
        s->Play();
    }
}

void AudioObject::Play(float _time) {
    if (!GameMaster::sfx) return;
    ++playCount;
    if (AudioSource* s = ASourceGet()) {
        s->pitch = 1;
        s->PlayDelayed(_time);
    }
}

void AudioObject::PlayOnce() {
    if (!GameMaster::sfx) return;
    ++playCount;
    if (AudioSource* s = ASourceGet()) {
        s->pitch = 1;
        // A sound still running is not restarted, though the call was counted.
        if (!s->isPlaying()) s->Play();
    }
}

void AudioObject::PlayWithPitch(float _min, float _max) {
    if (!GameMaster::sfx) return;
    ++playCount;
    if (AudioSource* s = ASourceGet()) {
        s->pitch = Random::Range(_min, _max);
        s->Play();
    }
}

#pragma once
// One named sound of the game, on its own scene object. Silent while the player has sound off.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AudioSource;

class AudioObject : public Component {
public:
    Ref<AudioSource> aSource;
    bool startAtBegining = false;
    // Plays asked for while sound was on (whether or not a device made them audible).
    int playCount = 0;

    void Start() override;
    bool WantsUpdate() const override { return true; }

    void Play();
    void Play(float _time);
    void PlayOnce();
    void PlayWithPitch(float _min, float _max);
    AudioSource* ASourceGet();
};

// A field of AudioManager: calls on a sound that the scene did not author do nothing.
class AudioRef {
public:
    AudioRef() = default;
    AudioRef(AudioObject* object) : object_(object) {}
    AudioObject* get() const { return object_.get(); }
    explicit operator bool() const { return static_cast<bool>(object_); }
    void Play() const {
        if (object_) object_->Play();
    }
    void Play(float delay) const {
        if (object_) object_->Play(delay);
    }
    void PlayOnce() const {
        if (object_) object_->PlayOnce();
    }
    void PlayWithPitch(float min, float max) const {
        if (object_) object_->PlayWithPitch(min, max);
    }

private:
    Ref<AudioObject> object_;
};

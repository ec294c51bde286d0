#pragma once
// The game's named sounds.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/AudioObject.h"

// A named sound that may be missing from the scene: playing a missing one does nothing.
struct AudioRef {
    Ref<AudioObject> source;

    AudioRef() = default;
    AudioRef(AudioObject* object) : source(object) {}

    void Play() const {
        if (source) source->Play();
    }
    void PlayOnce() const { Play(); }
    void PlayWithPitch(float) const { Play(); }

    explicit operator bool() const { return static_cast<bool>(source); }
    AudioObject* operator->() const { return source.operator->(); }
};

class AudioManager : public Component {
public:
    static inline Ref<AudioManager> _Instance;

    AudioRef buttonSFX;
    AudioRef boxCompleteSFX;
    AudioRef bombExplodeSFX;
    AudioRef moneySFX;
    AudioRef bonusTimeSFX;
    AudioRef wrongSFX;
    AudioRef failedSFX;

    void Awake() override { _Instance = this; }
    bool WantsUpdate() const override { return false; }
};

#pragma once
// The game's named sounds.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Service.h"
#include "services/AudioObject.h"

class AudioManager : public Component {
public:
    static inline Ref<AudioManager> _Instance;

    AudioRef buttonSFX;
    AudioRef instantitateSFX;
    AudioRef boxCompleteSFX;
    AudioRef bombSparkleSFX;
    AudioRef bombExplodeSFX;
    AudioRef completeSFX;
    AudioRef wrongSFX;
    AudioRef correctSFX;
    AudioRef failedSFX;
    AudioRef magnetSFX;
    AudioRef moneySFX;
    AudioRef bonusTimeSFX;
    AudioRef wooshSFX;
    AudioRef bgm;

    // The scene's sound of that name, or a silent one when the scene has no sound manager.
    static AudioRef Sound(AudioRef AudioManager::*sound) { return PresentOr(_Instance, AudioRef(), sound); }

    void Awake() override { _Instance = this; }
    void OnDestroy() override {
        if (_Instance == this) _Instance = nullptr;
    }
    bool WantsUpdate() const override { return false; }
};

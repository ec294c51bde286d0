#pragma once
// The game's named sounds.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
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

    void Awake() override { _Instance = this; }
    void OnDestroy() override {
        if (_Instance == this) _Instance = nullptr;
    }
    bool WantsUpdate() const override { return false; }
};

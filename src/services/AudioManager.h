#pragma once
// The game's named sounds.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/AudioObject.h"

class AudioManager : public Component {
public:
    static inline Ref<AudioManager> _Instance;

    Ref<AudioObject> buttonSFX;
    Ref<AudioObject> boxCompleteSFX;
    Ref<AudioObject> bombExplodeSFX;

    void Awake() override { _Instance = this; }
    bool WantsUpdate() const override { return false; }
};

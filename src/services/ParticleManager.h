#pragma once
// The game's shared effects: coin bursts in front of the camera and floating texts.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ParticleManager : public Component {
public:
    static inline Ref<ParticleManager> _Instance;

    void Awake() override { _Instance = this; }

    void PlayMoneyCamParticle() { ++moneyCamCount; }
    void TextParticleShow(const std::string& _txt, float _time) {
        lastText = _txt;
        lastTextTime = _time;
    }

    // What was asked for, until the effects themselves are built.
    int moneyCamCount = 0;
    std::string lastText;
    float lastTextTime = 0;

    bool WantsUpdate() const override { return false; }
};

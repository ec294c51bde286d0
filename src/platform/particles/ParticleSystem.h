#pragma once
// A particle effect on its object.

#include "platform/core/Component.h"

class ParticleSystem : public Component {
public:
    void Play() { isPlaying = true; }
    bool isPlaying = false;

    bool WantsUpdate() const override { return false; }
};

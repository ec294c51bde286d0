#pragma once
// One named sound of the game.

#include "platform/core/Component.h"

class AudioObject : public Component {
public:
    void Play() { ++playCount; }
    // How often the sound was asked for; lets tests hear without a sound card.
    int playCount = 0;

    bool WantsUpdate() const override { return false; }
};

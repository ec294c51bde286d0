#pragma once
// One named sound of the game.

#include "platform/core/Component.h"

class AudioObject : public Component {
public:
    void Play() {}

    bool WantsUpdate() const override { return false; }
};

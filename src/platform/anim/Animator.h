#pragma once
// Plays the named states of an authored animation.

#include <string>

#include "platform/core/Component.h"

class Animator : public Component {
public:
    void Play(const std::string& stateName) { currentState = stateName; }
    std::string currentState;

    bool WantsUpdate() const override { return false; }
};

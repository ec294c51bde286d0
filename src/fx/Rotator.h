#pragma once
// Spins its object about an axis of its own at a steady speed.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class Rotator : public Component {
public:
    float speed = 0;  // degrees per second of game time
    glm::vec3 axis{0.0f};

    void Update() override;
};

#pragma once
// Makes its object breathe: the scale swings around startScale by `size` of it.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class HeartBit : public Component {
public:
    glm::vec3 startScale{1.0f};
    float size = 0.1f;
    float speed = 2.0f;  // radians per second of game time

    void Update() override;
};

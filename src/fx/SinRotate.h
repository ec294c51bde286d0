#pragma once
// Rocks its object around the orientation it starts with, each axis on its own sine.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class SinRotate : public Component {
public:
    glm::vec3 speed{0.0f};    // radians per second of game time, per axis
    glm::vec3 measure{0.0f};  // swing amplitude in degrees, per axis

    void Start() override;
    void Update() override;

private:
    glm::vec3 startRot{0.0f};
};

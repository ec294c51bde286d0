#pragma once
// Turns its object by a fixed step of Euler degrees every frame (so the speed follows the frame rate).

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class RotateScript : public Component {
public:
    glm::vec3 rotMeasure{0.0f};
    glm::vec3 rotSpeed{0.0f};

    void Update() override;

private:
    // The angles we last wrote. Reading them back from the rotation would fold x past ±90° into an
    // equivalent triple, and adding to that one turns the object back instead of on.
    glm::vec3 euler_{0.0f};
    glm::quat written_{0.0f, 0.0f, 0.0f, 0.0f};
};

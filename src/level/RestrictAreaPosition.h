#pragma once
// A trigger that puts any free object entering it back at a fixed place.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

class RestrictAreaPosition : public Component {
public:
    glm::vec3 afterPos{0.0f};
    void OnTriggerEnter(Collider& other) override;
    bool WantsUpdate() const override { return false; }
};

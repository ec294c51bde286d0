#pragma once
// Scales its object from startScale to endScale each time the object is enabled.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"

class PopObject : public Component {
public:
    glm::vec3 startScale{0.0f};
    glm::vec3 endScale{0.0f};
    Ease ease = Ease::Linear;
    float delay = 0;
    float time = 0;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

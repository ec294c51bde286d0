#pragma once
// Scales a canvas with the screen: 1 canvas unit is one pixel of the reference resolution. The match
// blends between fitting the width (0) and the height (1), on a logarithmic scale, so a screen twice as
// wide and half as tall as the reference gets a factor of 1 at a match of 0.5.

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

class CanvasScaler : public Component {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit for a screen of this size.
    float ScaleFactorFor(glm::vec2 screenSize) const;

    bool WantsUpdate() const override { return false; }
};

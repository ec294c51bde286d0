#pragma once
// Scales a UI root from the 1080 x 1920 reference resolution; match blends width (0) and height (1).

#include "platform/core/Component.h"

class CanvasScaler : public Component {
public:
    float matchWidthOrHeight = 0;

    bool WantsUpdate() const override { return false; }
};

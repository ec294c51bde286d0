/*
 * Turns the width and height ratios of screen to reference into one scale factor by blending their
 * base-2 logarithms.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
    // A zero or negative size would break the division or the logarithm.
    if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // Ratios of 2 and 1 at a match of 0.5 give 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

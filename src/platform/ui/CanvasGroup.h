#pragma once
// Fades a whole part of the interface at once: every graphic at or below this object draws with its
// colour's alpha multiplied by `alpha` (and by any other group above it).

#include "platform/core/Component.h"

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;

    // The product of the groups' alphas from `transform` up to its canvas.
    static float AlphaAt(const Transform& transform);

    bool WantsUpdate() const override { return false; }
};

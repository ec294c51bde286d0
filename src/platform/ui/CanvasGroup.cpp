/*
 * Multiplies the alpha of every enabled group from an element up to the hierarchy root, so nested
 * fades compound: 0.5 inside 0.5 gives 0.25.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

float CanvasGroup::AlphaAt(const Transform& transform) {
    float alpha = 1.0f;
    for (const Transform* t = &transform; t; t = t->parent())
        if (const auto* group = t->gameObject->GetComponent<CanvasGroup>(); group && group->enabled())
            alpha *= group->alpha;
    return alpha;
}

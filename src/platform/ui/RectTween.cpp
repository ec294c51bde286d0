/*
 * Wires layout values to tweens through their getters and setters, so each step goes through the
 * normal layout. The lambdas hold a plain pointer, so the rectangle must exist whenever they run.
 */
#include "platform/ui/RectTween.h"

#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

namespace tween {
Tween& AnchorPos(RectTransform* target, glm::vec2 end, float duration) {
    return Vec2(
        target, [target] { return target->anchoredPosition(); },
        [target](glm::vec2 v) { target->SetAnchoredPosition(v); }, end, duration);
}

Tween& SizeDelta(RectTransform* target, glm::vec2 end, float duration) {
    return Vec2(
        target, [target] { return target->sizeDelta(); }, [target](glm::vec2 v) { target->SetSizeDelta(v); },
        end, duration);
}
}  // namespace tween

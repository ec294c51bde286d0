#pragma once
// Tweens of a UI rectangle's layout. Their target is the RectTransform itself, so tween::Kill(rect) stops
// them together with any scale or move tween on the same element.

#include <glm/vec2.hpp>

class RectTransform;
class Tween;

namespace tween {
Tween& AnchorPos(RectTransform* target, glm::vec2 end, float duration);
Tween& SizeDelta(RectTransform* target, glm::vec2 end, float duration);
}  // namespace tween

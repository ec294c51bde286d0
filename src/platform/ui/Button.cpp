/*
 * Runs click listeners and shows the button's state through tint and scale. LateUpdate reads the
 * pressed flag, colours the graphic and lets ApplyPress ease a squeeze factor that multiplies the
 * rest scale.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject->GetComponent<Graphic>();
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.Invoke();
    return true;
}

void Button::LateUpdate() {
    if (Graphic* g = targetGraphic.get())
        g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
    ApplyPress(pressed_ && interactable);
}

void Button::ApplyPress(bool pressed) {
    if (pressedScale == 1.0f && squeeze_ == 1.0f) return;
    const float target = pressed ? pressedScale : 1.0f;
    // With pressedScale 0.9, pressTime 0.07 and a 0.014 s frame, each step is 0.02, so the press
    // takes about five frames.
    const float step =
        pressTime > 0 ? std::fabs(1.0f - pressedScale) * Time::unscaledDeltaTime / pressTime : 1.0f;
    squeeze_ = squeeze_ < target ? std::min(target, squeeze_ + step) : std::max(target, squeeze_ - step);
    // A scale someone else set since the last frame (a tween, a pulse) is the new rest scale.
    const glm::vec3 now = transform->localScale();
    if (now != written_) rest_ = now;
    written_ = rest_ * squeeze_;
    transform->SetLocalScale(written_);
}

void Button::OnDisable() {
    pressed_ = false;
    // Restores the rest scale only if nobody has changed the scale since the last write.
    if (squeeze_ != 1.0f && transform->localScale() == written_) transform->SetLocalScale(rest_);
    squeeze_ = 1.0f;
    // Matches no ordinary scale, so the next ApplyPress takes the current one as rest.
    written_ = glm::vec3(-1.0f);
}

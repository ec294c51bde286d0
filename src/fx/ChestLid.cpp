/*
 * Swings a lid about its hinge by scaling its height. OnEnable takes up the state of `closed`
 * without animating; LateUpdate then shuts the lid at once or advances the swing from 0 to 1 in
 * unscaled time, and Show turns it into sprite and scale.
 */
#include "fx/ChestLid.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

void ChestLid::OnEnable() {
    open_ = closed && !closed->activeSelf();
    swing_ = open_ ? 1.0f : 0.0f;
    Show(swing_);
}

void ChestLid::LateUpdate() {
    const bool shut = closed && closed->activeSelf();
    if (shut) {
        const auto* image = gameObject->GetComponent<Image>();
        // Also restores the front picture if something else replaced it.
        if (open_ || swing_ != 0 || (image && image->sprite != front)) {
            open_ = false;
            swing_ = 0;
            Show(0);
        }
        return;
    }
    open_ = true;
    if (swing_ >= 1.0f) return;
    swing_ = swingTime > 0 ? std::min(1.0f, swing_ + Time::unscaledDeltaTime / swingTime) : 1.0f;
    Show(swing_);
}

void ChestLid::Show(float swing) {
    auto* image = gameObject->GetComponent<Image>();
    // A turn about the hinge seen from the front: the lid's height follows the cosine of the angle.
    const float angle = swing * 3.14159265f;
    const float height = std::cos(angle);
    if (image) image->sprite = height >= 0 ? front : inside;
    // Swing 0.25 shows the front at height 0.71; 0.75 shows the inside at 0.71 × openHeight.
    const float y = height >= 0 ? height : -height * openHeight;
    transform->SetLocalScale({1.0f, std::max(y, 0.001f), 1.0f});
}

/*
 * Kills leftover tweens before resetting the scale, so each enable starts from startScale.
 */
#include "fx/PopObject.h"

#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

void PopObject::OnEnable() {
    tween::Kill(transform);
    transform->SetLocalScale(startScale);
    tween::Scale(transform, endScale, time).SetDelay(delay).SetEase(ease);
}

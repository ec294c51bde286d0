#include "fx/PopAndGone.h"

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"

std::string PopAndGone::TweenId() const {
    return "PopAndGone@" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

void PopAndGone::OnEnable() {
    // Tweens outlive a deactivation; one left over from an interrupted run would fight the new one.
    tween::Kill(TweenId());
    transform->SetLocalScale({0, 0, 1});
    StartRoutine("PopSequence", PopSequence());
}

Routine PopAndGone::PopSequence() {
    co_await Wait(delayTime);
    tween::Scale(transform, glm::vec3(1, 1, 1), popTime).SetEase(popEase).SetId(TweenId());
    co_await Wait(stayTime);
    tween::Scale(transform, glm::vec3(0, 0, 1), goneTime).SetEase(goneEase).SetId(TweenId());
    co_await Wait(goneTime);
    gameObject->SetActive(!disableGone);
}

/*
 * Runs a flying reward as one timed pass each time the object is enabled: it pops up at its
 * anchor, drifts through random points, leaves off the top and switches itself off. OnEnable
 * resets position and scale before it starts Run, and OnDisable stops that routine. GetFly answers
 * a tap and ends the pass early when an ad is ready.
 */
#include "powerups/FlyingObject.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Service.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTween.h"
#include "services/AdvertisementManager.h"

namespace {
constexpr float kPopSeconds = 1.0f;
}  // namespace

RectTransform* FlyingObject::rect() const {
    return dynamic_cast<RectTransform*>(transform);
}

void FlyingObject::OnEnable() {
    // A tween left from an earlier pass would fight the reset below.
    tween::Kill(transform);
    if (RectTransform* r = rect()) r->SetAnchoredPosition({0, 0});
    transform->SetLocalScale(glm::vec3(0.0f));
    tween::Scale(transform, 1.0f, kPopSeconds).SetEase(Ease::OutElastic);
    StopRoutine("Run");
    StartRoutine("Run", Run());
}

void FlyingObject::OnDisable() {
    StopRoutine("Run");
}

// With 4 s legs and six wanders a pass lasts 4 + 24 + 4 = 32 s; the first leg covers the 1 s pop
// and a rest at the anchor.
Routine FlyingObject::Run() {
    co_await Wait(kLegSeconds);
    for (int i = 0; i < kWanders; ++i) {
        tween::Kill(transform);
        const int x = Random::Range(-kWanderRange.x, kWanderRange.x);
        const int y = Random::Range(-kWanderRange.y, kWanderRange.y);
        if (RectTransform* r = rect())
            tween::AnchorPos(r, {static_cast<float>(x), static_cast<float>(y)}, kLegSeconds)
                .SetEase(Ease::InOutSine);
        co_await Wait(kLegSeconds);
    }
    if (RectTransform* r = rect()) tween::AnchorPos(r, kExit, kLegSeconds).SetEase(Ease::InOutSine);
    co_await Wait(kLegSeconds);
    gameObject->SetActive(false);
}

void FlyingObject::GetFly() {
    // With no ad to show, the tap is answered by the ad manager's notice and the flyer stays on its way.
    const bool shows =
        PresentOr(AdvertisementManager::_Instance, false, &AdvertisementManager::RewardAvailable);
    IfPresent(AdvertisementManager::_Instance, &AdvertisementManager::ShowReward,
              std::string(FlyModelName(model)));
    if (shows) gameObject->SetActive(false);
}

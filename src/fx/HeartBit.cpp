/*
 * Scales by a sine of absolute game time, so equal speeds pulse in step.
 */
#include "fx/HeartBit.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/time/Time.h"

void HeartBit::Update() {
    const float pulse = size * static_cast<float>(std::sin(Time::timeAsDouble * speed));
    transform->SetLocalScale(startScale * (1.0f + pulse));
}

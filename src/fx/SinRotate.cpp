/*
 * Adds sine offsets to the Euler angles captured in Start; with measure 10, an axis starting at 30
 * swings between 20 and 40.
 */
#include "fx/SinRotate.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/time/Time.h"

void SinRotate::Start() {
    startRot = transform->localEulerAngles();
}

void SinRotate::Update() {
    const double t = Time::timeAsDouble;
    glm::vec3 angles;
    for (int i = 0; i < 3; ++i)
        angles[i] = startRot[i] + static_cast<float>(std::sin(t * speed[i])) * measure[i];
    transform->SetLocalEulerAngles(angles);
}

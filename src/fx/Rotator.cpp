#include "fx/Rotator.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Transform.h"
#include "platform/time/Time.h"

void Rotator::Update() {
    // A zero axis has no direction to turn about.
    if (glm::dot(axis, axis) <= 0.0f) return;
    const float angle = glm::radians(speed * Time::deltaTime);
    transform->SetLocalRotation(transform->localRotation() * glm::angleAxis(angle, glm::normalize(axis)));
}

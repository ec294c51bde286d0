#pragma once
// A trigger that pushes free objects back out: once on entry and again about every second they stay.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameObject;

class RestrictArea : public Component {
public:
    std::string tagName = "obj";
    glm::vec3 forceAmount{0.0f};
    std::vector<Ref<GameObject>> insides;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Update() override;

private:
    float tmpTimer = 0;
};

#pragma once
// Marks a sortable object with its kind. Enabling it tags the object "obj", the tag grabbing and the
// boxes look for.

#include <glm/vec4.hpp>
#include <memory>

#include "level/Models.h"
#include "platform/core/Component.h"

struct Sprite;

class ObjScript : public Component {
public:
    Models objName = Models::Ball_Basketball_01;
    int price = 0;
    std::shared_ptr<Sprite> picture;
    glm::vec4 objColor{1.0f};
    bool isDone = false;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

#pragma once
// Draws a sprite as a quad in its object's xy plane, seen from -z (from the main camera's side).

#include <glm/vec4.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class SpriteRenderer : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;  // higher draws later, over lower

    bool WantsUpdate() const override { return false; }
};

#pragma once
// Base of the drawable UI elements (Image, Text): colour, material and whether the UI ray cast sees it.
// The element's rectangle is its RectTransform's.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "platform/core/Component.h"

class Canvas;
class Material;
class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Null: the UI's default material.
    std::shared_ptr<Material> material;
    // Whether this element stops the pointer (and counts for IsPointerOverUIObject).
    bool raycastTarget = true;
    // Multiplies color when drawn; a Button sets it on its target graphic for its pressed/disabled look.
    glm::vec4 tint{1.0f};

    // Colour, tint and the alpha of the canvas groups above it.
    glm::vec4 drawColor() const;
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The rectangle's corners in screen pixels (lower-left, upper-left, upper-right, lower-right);
    // all zero outside a canvas.
    std::array<glm::vec2, 4> ScreenCorners() const;
    // Whether a screen point lies inside the element's rectangle as drawn (turns and scales included;
    // a rectangle scaled to nothing is never hit).
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;

    bool WantsUpdate() const override { return false; }
};

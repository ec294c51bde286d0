#include "platform/ui/Graphic.h"

#include <cassert>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

glm::vec4 Graphic::drawColor() const {
    glm::vec4 c = color * tint;
    c.a *= CanvasGroup::AlphaAt(*transform);
    return c;
}

RectTransform* Graphic::rectTransform() const {
    auto* rt = dynamic_cast<RectTransform*>(transform);
    assert(rt && "UI graphics need a RectTransform: create the object with CreateGameObject<RectTransform>");
    return rt;
}

Canvas* Graphic::canvas() const {
    return Canvas::Of(*transform);
}

std::array<glm::vec2, 4> Graphic::ScreenCorners() const {
    const Canvas* c = canvas();
    if (!c) return {};
    return c->ScreenCorners(*rectTransform());
}

namespace {
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}
}  // namespace

bool Graphic::ContainsScreenPoint(glm::vec2 p) const {
    if (!canvas()) return false;
    const auto q = ScreenCorners();
    // The corners form a parallelogram (an affine image of the rectangle): inside when p is on the same
    // side of all four edges.
    const float area = Cross(q[1] - q[0], q[3] - q[0]);
    if (area == 0.0f) return false;
    // The corners run clockwise on screen for an unmirrored element; edges count as inside.
    bool insideClockwise = true, insideCounterClockwise = true;
    for (int i = 0; i < 4; ++i) {
        const float side = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        insideClockwise = insideClockwise && side <= 0;
        insideCounterClockwise = insideCounterClockwise && side >= 0;
    }
    return insideClockwise || insideCounterClockwise;
}

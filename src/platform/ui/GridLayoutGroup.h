#pragma once
// Lays the active children of a RectTransform out as a grid of equal cells, row by row from the top
// left, the whole grid centred on the parent. Refreshed in LateUpdate, so children added this frame are
// placed before the frame is drawn; a child's scale is left alone (pop-in tweens keep working).

#include <glm/vec2.hpp>

#include "platform/core/Component.h"

class GridLayoutGroup : public Component {
public:
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    // Cells per row.
    int columns = 3;

    void LateUpdate() override { Arrange(); }
    void Arrange();
};

/*
 * Collects the children that take part, works out the size of the whole grid, then gives each
 * child centre anchors, the cell size and a position counted from the top-left cell.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void GridLayoutGroup::Arrange() {
    std::vector<RectTransform*> cells;
    // Inactive children and those about to be destroyed take no cell, so the others close the gap.
    for (Transform* child : transform->children())
        if (child->gameObject->activeSelf() && !child->gameObject->destroyRequested())
            if (auto* rect = dynamic_cast<RectTransform*>(child)) cells.push_back(rect);
    if (cells.empty()) return;
    const int cols = std::max(1, columns);
    const int count = static_cast<int>(cells.size());
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (count + cols - 1) / cols;
    // A single short row is centred by its own width, not by the full column count.
    const int usedCols = std::min(cols, count);
    const glm::vec2 step = cellSize + spacing;
    const glm::vec2 total{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
                          rows * cellSize.y + (rows - 1) * spacing.y};
    // For 3 by 2 cells of 100 without spacing, total is (300, 200) and the first centre is (-100,
    // 50).
    const glm::vec2 topLeftCentre{-total.x * 0.5f + cellSize.x * 0.5f, total.y * 0.5f - cellSize.y * 0.5f};
    for (int i = 0; i < count; ++i) {
        RectTransform* rect = cells[static_cast<size_t>(i)];
        const glm::vec2 position = topLeftCentre + glm::vec2(static_cast<float>(i % cols) * step.x,
                                                             -static_cast<float>(i / cols) * step.y);
        // Every setter lays the child out again, so values that already match are not written.
        if (rect->anchorMin() != glm::vec2(0.5f) || rect->anchorMax() != glm::vec2(0.5f))
            rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        if (rect->sizeDelta() != cellSize) rect->SetSizeDelta(cellSize);
        if (rect->anchoredPosition() != position) rect->SetAnchoredPosition(position);
    }
}

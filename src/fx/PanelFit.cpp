/*
 * Works out the free band between top and bottom from the parent's current size, then the scale
 * that fits the content into it, then the height that places it there. Nothing is derived from the
 * object's own present scale or height, so running every frame settles on one result instead of
 * drifting.
 */
#include "fx/PanelFit.h"

#include <algorithm>
#include <cmath>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void PanelFit::Fit() {
    auto* rect = dynamic_cast<RectTransform*>(transform);
    const auto* parent = rect ? dynamic_cast<const RectTransform*>(rect->parent()) : nullptr;
    if (!parent) return;
    const glm::vec2 size = parent->rect().size;
    float top = size.y * 0.5f - margin - keepTop;
    const float bottom = -size.y * 0.5f + margin + keepBottom;
    if (const auto* bar = clearOf ? dynamic_cast<const RectTransform*>(clearOf->transform) : nullptr;
        covers && bar && clearOf->activeInHierarchy())
        if (const Canvas* canvas = Canvas::Of(*parent)) {
            // The bar's lower edge, in the parent's units from its centre.
            const auto corners = canvas->ScreenCorners(*bar);
            const float barBottom = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
            const auto edge = canvas->ScreenCorners(*parent);
            const float parentTop = std::max({edge[0].y, edge[1].y, edge[2].y, edge[3].y});
            const float pixelsPerUnit = (edge[2].y - edge[0].y) / std::max(1.0f, size.y);
            if (pixelsPerUnit > 0)
                top = std::min(top, size.y * 0.5f - (parentTop - barBottom) / pixelsPerUnit - margin);
        }
    // With a parent 1920 high, margin 24 and the bar lowering top to 700, need is 1920 and room
    // 1636, so the scale becomes 0.852 and y about -118. With no room, the authored scale stays.
    const float need = contentTop - contentBottom;
    const float room = top - bottom;
    const float fitted = need > 0 && room > 0 ? std::min(scale, room / need) : scale;
    float y = std::min(homeY, top - fitted * contentTop);
    // Applied last, so the lower edge wins when the content cannot meet both limits.
    y = std::max(y, bottom - fitted * contentBottom);
    const glm::vec3 localScale(fitted, fitted, 1.0f);
    if (covers) {
        // Enough rectangle that, scaled and moved, it still covers the parent.
        const glm::vec2 cover(size.x / fitted, (size.y + 2 * std::abs(y)) / fitted);
        // Moving by y uncovers a strip at one end, hence twice its size in the height.
        const glm::vec2 sizeDelta = cover - size;
        if (rect->sizeDelta() != sizeDelta) rect->SetSizeDelta(sizeDelta);
    }
    if (rect->anchoredPosition() != glm::vec2(rect->anchoredPosition().x, y))
        rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
    if (rect->localScale() != localScale) rect->SetLocalScale(localScale);
}

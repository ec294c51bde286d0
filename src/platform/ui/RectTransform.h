#pragma once
// A Transform laid out inside its parent's rectangle: anchors and pivot are fractions of the parent's
// rectangle, anchoredPosition is the pivot's offset from the anchor point, sizeDelta adds to the anchored
// span. The local position is derived from those, so tweens and 3D code that read or write the local or
// world position see where the element is drawn; writing the position directly updates anchoredPosition.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Transform.h"

// An axis-aligned rectangle: position is its lower-left corner.
struct Rect {
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 min() const { return position; }
    glm::vec2 max() const { return position + size; }
    glm::vec2 center() const { return position + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min().x && p.y >= min().y && p.x <= max().x && p.y <= max().y;
    }
};

class RectTransform : public Transform {
public:
    RectTransform() = default;

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    // The anchored position with the local z, as 3D code and some authored values give it.
    glm::vec3 anchoredPosition3D() const { return {anchoredPosition_, localPosition().z}; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    void SetAnchoredPosition3D(glm::vec3 value);
    void SetSizeDelta(glm::vec2 value);
    // Anchors at the parent's corners with zero size delta: fills the parent.
    void Stretch();

    // The rectangle in this transform's own space (the pivot is the origin).
    Rect rect() const;
    // The rectangle's corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;

    void Awake() override;

protected:
    void OnTransformChanged() override;

private:
    // The pivot's place in the parent's space when anchoredPosition is zero.
    glm::vec2 AnchorReference() const;
    Rect ParentRect() const;
    // Recomputes the local position from the layout values, then the children's (they hang off this rect).
    void Apply();
    void ApplyChildrenIfResized();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
    glm::vec2 appliedSize_{-1.0f};  // the size the children were last laid out against
    bool applying_ = false;
};

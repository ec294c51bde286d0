#pragma once
// A UI rectangle: its place relative to its parent's anchors, in reference-resolution units.

#include <glm/vec2.hpp>

#include "platform/core/Transform.h"

class RectTransform : public Transform {
public:
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 value) { anchoredPosition_ = value; }

private:
    glm::vec2 anchoredPosition_{0.0f};
};

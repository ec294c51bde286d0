#pragma once
// A caption and the icons beside it laid out as one row centred in their rectangle (a button's face):
// the caption is fitted to the room the icons leave (TextLayout), then the row is as wide as what is drawn,
// so an icon sits against its words, never under them, and a shorter text does not leave the row off
// centre. Refreshed in LateUpdate when the words or the room change, so a price written this frame is
// placed before the frame is drawn.

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class RectTransform;
class Text;

class IconCaption : public Component {
public:
    Ref<Text> caption;
    // Left of the caption, then right of it, in order; each keeps its own size (an inactive one takes no
    // room).
    std::vector<Ref<RectTransform>> before;
    std::vector<Ref<RectTransform>> after;
    // Between neighbours, and kept clear at both ends of the rectangle.
    float gap = 12.0f;
    float padding = 24.0f;
    // The icons' vertical offset from the row's middle (art that sits low or high).
    float iconRaise = 0.0f;

    void LateUpdate() override { Arrange(); }
    // Lays the row out now if anything changed since the last time.
    void Arrange();
    // Whatever changed, lays it out again on the next Arrange.
    void Invalidate() { laid_ = false; }

private:
    bool laid_ = false;
    std::string laidText_;
    glm::vec2 laidRoom_{-1.0f};
    float laidSize_ = -1.0f;
};

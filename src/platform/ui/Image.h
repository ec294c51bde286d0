#pragma once
// A UI picture: a sprite (or a plain colour without one) stretched over the element's rectangle.
// A Filled image shows only the part given by fillAmount, horizontally, vertically or as a pie slice.

#include <glm/vec2.hpp>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    SpriteHandle sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void SetFillAmount(float value);

    // The visible part as triangles (three points each) in the rectangle's normalized space: (0, 0) is
    // the lower-left corner, (1, 1) the upper-right; the same numbers serve as texture coordinates within
    // the sprite. Not Filled: the whole rectangle.
    std::vector<glm::vec2> FillTriangles() const;

private:
    float fillAmount_ = 1.0f;
};

#pragma once
// How a UI text is laid out in the box it is given: at its own size when it fits, else shrunk toward its
// floor, then wrapped, then cut with an ellipsis (Text::fit). The renderer draws what this gives, and
// layout code that sets a caption beside something asks it how wide the caption will be drawn.
// Measures with the shared rasterizer's faces; with no font at all it estimates from the sizes.

#include <glm/vec2.hpp>
#include <vector>

#include "platform/ui/Text.h"

struct FittedText {
    std::vector<TextLine> lines;
    // The letters' block in canvas units (the rim and shadow reach past it by the outline width).
    glm::vec2 extent{0.0f};
    // The sizes drawn are the text's own times this.
    float scale = 1.0f;
    bool wrapped = false;
    // Some characters were left out for an ellipsis.
    bool cut = false;
};

namespace TextLayout {
// Lays `text` out in a box of `box` canvas units; `pixelsPerUnit` is the scale it will be drawn at (the
// fonts' hinting makes widths not quite proportional).
FittedText Fit(const Text& text, glm::vec2 box, float pixelsPerUnit = 1.0f);
// In the text's own rectangle.
FittedText Fit(const Text& text, float pixelsPerUnit = 1.0f);
// The lines at their own size, measured, with no fitting.
FittedText Natural(const Text& text, float pixelsPerUnit = 1.0f);
}  // namespace TextLayout

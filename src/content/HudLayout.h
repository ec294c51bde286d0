#pragma once
// Where the in-game interface stands, in canvas units of the reference screen (1080 × 1920) measured
// from the top edge: the top bar, then one row for the progress bar, the gift gauge, the level timer
// and the bonus label. The row starts below where tall screens push the top bar, so the same row fits
// every screen shape; the camera keeps the box row below it.

#include <glm/vec2.hpp>

namespace content {

constexpr float kTopBarHeight = 180;
// The top bar's lowest edge on tall screens, which move it 50 down.
constexpr float kTopBarLowest = 230;
constexpr float kHudRowTop = 240;
static_assert(kHudRowTop > kTopBarLowest, "the interface row starts below the top bar on every screen");
constexpr float kHudRowHeight = 120;
constexpr float kHudRowMiddle = kHudRowTop + kHudRowHeight / 2;
constexpr float kHudInset = 30;
constexpr float kHudGap = 20;

// Held to the left edge.
constexpr glm::vec2 kGiftGaugeSize{240, 90};
// The bonus label follows the gift gauge.
constexpr glm::vec2 kBonusLabelSize{300, kHudRowHeight};
// Held to the right edge; the two never show together.
constexpr glm::vec2 kProgressBarSize{640, kHudRowHeight};
constexpr glm::vec2 kTimerSize{300, 110};

}  // namespace content

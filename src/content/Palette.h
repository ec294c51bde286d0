#pragma once
// The interface's colours, in one place: cards and their ink, the button colours by what they do, the
// gauges, the shades behind panels and the rims that keep titles and numbers readable over the scene.
// The icons carry their own colours (assets/icons.json) drawn from the same family.

#include <glm/vec4.hpp>

namespace content::palette {

// Cards, their rims and the ink written on them.
inline constexpr glm::vec4 kCard{0.99f, 0.96f, 0.9f, 1};
inline constexpr glm::vec4 kCardRim{0.93f, 0.82f, 0.68f, 1};
inline constexpr glm::vec4 kInk{0.26f, 0.19f, 0.33f, 1};
inline constexpr glm::vec4 kSoftInk{0.47f, 0.4f, 0.52f, 1};
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};

// Buttons, by what they do: go on or take (green), look or switch (blue), spend or shop (orange), leave
// or warn (red), daily and special (purple), decline (grey).
inline constexpr glm::vec4 kGreen{0.3f, 0.8f, 0.36f, 1};
inline constexpr glm::vec4 kBlue{0.23f, 0.58f, 0.98f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.62f, 0.16f, 1};
inline constexpr glm::vec4 kRed{0.94f, 0.32f, 0.34f, 1};
inline constexpr glm::vec4 kPurple{0.62f, 0.42f, 0.92f, 1};
inline constexpr glm::vec4 kGrey{0.62f, 0.63f, 0.7f, 1};

// Money and keys.
inline constexpr glm::vec4 kGold{1.0f, 0.8f, 0.16f, 1};

// Gauges: a dark track and a warm fill; a full gift gauge turns green.
inline constexpr glm::vec4 kTrack{0.27f, 0.2f, 0.33f, 0.85f};
inline constexpr glm::vec4 kGauge{1.0f, 0.78f, 0.12f, 1};
inline constexpr glm::vec4 kGaugeFull{0.38f, 0.86f, 0.38f, 1};

// Behind panels: the dim over the scene; the bars the interface row stands on.
inline constexpr glm::vec4 kShade{0.1f, 0.06f, 0.16f, 0.72f};
inline constexpr glm::vec4 kBar{0.26f, 0.18f, 0.36f, 0.55f};
inline constexpr glm::vec4 kChip{0.2f, 0.14f, 0.28f, 0.6f};

// The rim drawn round titles and numbers that stand over the scene, and their soft shadow.
inline constexpr glm::vec4 kTextRim{0.24f, 0.14f, 0.3f, 1};
inline constexpr glm::vec4 kTextShadow{0.1f, 0.05f, 0.14f, 0.45f};

// Words of praise over the play area.
inline constexpr glm::vec4 kPraise{1.0f, 0.86f, 0.2f, 1};

// The shop: its deep backdrop, the page behind the tiles, prices, marks and the price out of reach.
inline constexpr glm::vec4 kShopBackdrop{0.2f, 0.26f, 0.45f, 1};
inline constexpr glm::vec4 kShopPage{0.86f, 0.89f, 0.96f, 1};
inline constexpr glm::vec4 kPriceInk{0.1f, 0.42f, 0.16f, 1};
inline constexpr glm::vec4 kOwnedMark{0.55f, 0.6f, 0.68f, 1};
inline constexpr glm::vec4 kOutOfReach{1.0f, 0.6f, 0.56f, 1};

// The notification banner.
inline constexpr glm::vec4 kBanner{0.12f, 0.12f, 0.16f, 0.94f};

// The loading screen's sky.
inline constexpr glm::vec4 kLoadingTop{0.45f, 0.72f, 0.98f, 1};
inline constexpr glm::vec4 kLoadingBottom{1.0f, 0.82f, 0.72f, 1};

}  // namespace content::palette

#pragma once
// Where the loading screen puts its pieces, in canvas units of the reference screen (1080 × 1920), y up,
// origin at the centre. The game's loading scene and the web page's first paint are laid out from these,
// so the page's loading screen is the game's from the first frame on.

#include <glm/vec2.hpp>

namespace content::loading_look {
inline constexpr glm::vec2 kLogoAt{0, 330};
inline constexpr glm::vec2 kLogoSize{960, 420};
inline constexpr float kLogoFont = 190;
inline constexpr float kLogoRim = 12;
inline constexpr glm::vec2 kBarAt{0, -520};
inline constexpr glm::vec2 kBarSize{640, 56};
inline constexpr const char* kGameName = "Quorvel";
inline constexpr const char* kTaglineEn = "Sort it all!";
inline constexpr const char* kTaglineZh = "分类整理乐！";
// The tagline's size against the name's.
inline constexpr int kTaglinePercent = 34;

// The swaying pictures around the title: icon name, centre and square size.
struct Decoration {
    const char* object;
    const char* icon;
    glm::vec2 at;
    float size;
    float phase;
};
inline constexpr Decoration kDecorations[] = {
    {"Gift", "gift", {-340, 720}, 190, 0.0f},
    {"Key", "key", {350, 690}, 170, 0.4f},
    {"Coin", "coin", {0, -250}, 220, 0.2f},
};
}  // namespace content::loading_look

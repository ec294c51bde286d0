#pragma once
// The theme manager of the game scene: the themes of assets/themes.json with their floor textures drawn
// and their shop pictures (a scale model of the play area in the theme's colours), applied to the play
// area's four shared materials.

#include "content/ThemeCatalogue.h"

class ThemeManager;
class World;

namespace content {

struct PlayArea;

struct ThemeParts {
    ThemeManager* manager = nullptr;
    // The authored prices for the shop; a refused file leaves one plain theme and no VIP prices.
    ThemeCatalogue catalogue;
};

ThemeParts BuildThemes(World& world, const PlayArea& area);

}  // namespace content

#pragma once
// The shop panel's content: the page title, the money, a VIP page with one tile per VIP object and a
// theme page with one tile per theme (behind a frame that hides the page slid away), the page-flip
// arrows, the button that gives coins for a rewarded ad and the close button.

#include <vector>

class Button;
class GameObject;
class LevelController;
class ShopPiece;
class ShopScript;
class ShopThemeScript;
class ShopVIPScript;
class WindowManager;
class World;

namespace content {

struct ThemeParts;

struct ShopParts {
    ShopScript* script = nullptr;
    ShopVIPScript* vipPage = nullptr;
    ShopThemeScript* themePage = nullptr;
    std::vector<ShopPiece*> vipTiles;
    std::vector<ShopPiece*> themeTiles;
    Button* previous = nullptr;
    Button* next = nullptr;
    Button* ad = nullptr;
    Button* close = nullptr;
};

// Fills the window manager's shopPanel. VIP tiles follow the level's VIPTemplates, priced by the theme
// file; a template without a price gets no tile (and an error in the log).
ShopParts BuildShop(World& world, WindowManager& windows, const LevelController* level,
                    const ThemeParts& themes);

}  // namespace content

// The shop and the themes of the real game, drawn in an offscreen window and played through its buttons:
// both shop pages in English and Simplified Chinese, and the play area after buying two themes. Looks at
// what the player would see, not at exact colours. QUORVEL_SHOT_DIR=/some/dir keeps the pictures.

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "screens/ShopPiece.h"
#include "screens/ShopScript.h"
#include "screens/ShopThemeScript.h"
#include "screens/ShopVIPScript.h"
#include "screens/ThemeManager.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"
#include "window/OffscreenWindow.h"

namespace {

// Taps the game's own buttons to open the shop, turn its page and buy, then draws the world
// offscreen and reads single pixels back. Elements give their places as screen corners and points
// of the play area go through the main camera, so nothing relies on fixed image coordinates.
// Colours are compared channel against channel with a margin. Play has to come first in a test,
// since it loads the scene that the other helpers search.
struct Pixel {
    int r = 0, g = 0, b = 0;
    bool whitish() const { return r > 200 && g > 200 && b > 200; }
};

class ShopWindow : public GameSceneTest {
protected:
    // Only the drawing target opens here; the scene waits for Play, because the language has to be
    // known first.
    void SetUp() override { ASSERT_TRUE(gl.Open()); }
    void TearDown() override { gl.Close(); }

    // In a level, as after tapping play; the shop's button is on the top bar.
    void Play(const std::string& language) {
        // Set before the scene loads, so that text made during loading already sees this language.
        Localization::OverrideSystemLanguage(language);
        LoadGameScene();
        Tap(ButtonAt("StartPanel/PlayButton"));
    }
    void OpenShop() {
        Tap(ButtonAt("StaticPanel/TopBarInGame/ShopBtn"));
        // Game time for the shop to open before a caller draws it or taps in it.
        Seconds(1.2);
    }
    // The shop fades away as it closes: the play area is seen once it has gone.
    void CloseShop() {
        Tap(ButtonAt("ShopPanel/CloseButton"));
        Seconds(0.4);
    }
    void Flip() {
        Tap(ButtonAt("ShopPanel/NextPage"));
        Seconds(1.2);
    }

    std::vector<uint8_t> Draw(const std::string& name) { return gl.Draw(world(), name); }
    // Screen points are y up, the image's rows go down.
    Pixel At(const std::vector<uint8_t>& rgba, glm::vec2 screen) const {
        const glm::ivec2 size = gl.size();
        const int x = static_cast<int>(screen.x), y = size.y - 1 - static_cast<int>(screen.y);
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    Pixel AtWorld(const std::vector<uint8_t>& rgba, glm::vec3 point) {
        const glm::vec3 p =
            GameController::_Instance->mainCamera->GetComponent<Camera>()->WorldToScreenPoint(point);
        return At(rgba, {p.x, p.y});
    }
    // How many pixels inside an element's rectangle are not near-white.
    int Coloured(const std::vector<uint8_t>& rgba, const GameObject* go) const {
        const auto c = go->GetComponent<Graphic>()->ScreenCorners();
        int n = 0;
        for (float y = c[0].y + 2; y < c[1].y - 2; y += 2)
            for (float x = c[0].x + 2; x < c[2].x - 2; x += 2) n += !At(rgba, {x, y}).whitish();
        return n;
    }
    // Just inside a mark's left end, clear of its price and coin, which sit together in its middle.
    static glm::vec2 LeftEnd(const GameObject* go) {
        const auto c = go->GetComponent<Graphic>()->ScreenCorners();
        return (c[0] + c[1]) * 0.5f + glm::vec2(8, 0);
    }
    static glm::vec2 Centre(const GameObject* go) {
        const auto c = go->GetComponent<Graphic>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(const Button* button) {
        ASSERT_NE(button, nullptr);
        TapButton(*button, [this](int n) { Frames(n); });
    }
    Button* ButtonAt(const std::string& path) {
        Transform* t = windows()->transform->Find(path);
        return t ? t->gameObject->GetComponent<Button>() : nullptr;
    }
    ShopScript* shop() { return windows()->shopPanel->GetComponent<ShopScript>(); }
    ShopPiece* ThemeTile(int i) {
        return shop()->themePanel->GetComponent<ShopThemeScript>()->pieces[static_cast<size_t>(i)].get();
    }
    ShopPiece* VipTile(int i) {
        return shop()->VIPPanel->GetComponent<ShopVIPScript>()->pieces[static_cast<size_t>(i)].get();
    }

    OffscreenWindow gl;
};

// ShopWindow is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ShopPages : public ShopWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShopPages, ShowEveryTileWithItsPictureAndPrice) {
    const std::string language = GetParam();
    Play(language);
    GameMaster::coin = 2600;
    GameMaster::VIPOwn->Insert(0, 1);
    OpenShop();
    const std::vector<uint8_t> vip = Draw("shop_vip_" + language);
    const auto& vipTiles = shop()->VIPPanel->GetComponent<ShopVIPScript>()->pieces;
    ASSERT_GE(vipTiles.size(), 6u);
    for (const Ref<ShopPiece>& tile : vipTiles) EXPECT_GT(Coloured(vip, tile->mainSprite.get()), 40);
    // Affordable, owned and out of reach.
    EXPECT_TRUE(At(vip, LeftEnd(VipTile(0)->buyBtn.get())).whitish());
    const Pixel owned = At(vip, LeftEnd(VipTile(1)->ownedBtn.get()));
    EXPECT_FALSE(owned.whitish());
    const Pixel dear = At(vip, LeftEnd(VipTile(5)->buyBtn.get()));
    EXPECT_GT(dear.r, dear.g + 40) << dear.r << "," << dear.g << "," << dear.b;

    Flip();
    const std::vector<uint8_t> themes = Draw("shop_theme_" + language);
    const auto& themeTiles = shop()->themePanel->GetComponent<ShopThemeScript>()->pieces;
    for (const Ref<ShopPiece>& tile : themeTiles) EXPECT_GT(Coloured(themes, tile->mainSprite.get()), 40);
    // The garden's picture is its grass; the applied theme's mark is green.
    const Pixel garden = At(themes, Centre(ThemeTile(2)->mainSprite.get()));
    EXPECT_GT(garden.g, garden.r + 30) << garden.r << "," << garden.g << "," << garden.b;
    const Pixel inUse = At(themes, Centre(ThemeTile(0)->selected.get()) + glm::vec2(-60, 0));
    EXPECT_GT(inUse.g, inUse.r + 40);
}

// gtest allows only letters, digits and underscores in these names, so "zh-CHS" cannot be used as
// it is. The parameter becomes a std::string because == on two char pointers would compare
// addresses.
std::string LanguageName(const ::testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "en" ? "English" : "Chinese";
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopPages, ::testing::Values("en", "zh-CHS"), LanguageName);

class ThemedPlayArea : public ShopWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ThemedPlayArea, RecolouredByEveryThemeBought) {
    const std::string language = GetParam();
    Play(language);
    Seconds(8);  // poured, with the boxes in
    // The same two world points are read under each theme, so a change of colour there comes from
    // the theme.
    const glm::vec3 openFloor{-3.6f, 0.0f, -6.6f};
    const glm::vec3 nearRail{-2.0f, 1.15f, -8.25f};
    const std::vector<uint8_t> classic = Draw("play_classic_" + language);
    const Pixel before = AtWorld(classic, openFloor);
    EXPECT_GT(before.r, before.b + 30) << before.r << "," << before.g << "," << before.b;

    // The prices come from the tiles, so the sum covers both purchases whatever they cost.
    GameController::_Instance->AddMoney(ThemeTile(2)->price + ThemeTile(5)->price);
    OpenShop();
    Flip();
    // Buying also applies the theme: no further tap comes before the recoloured picture.
    Tap(ThemeTile(2)->buyBtn->GetComponent<Button>());
    CloseShop();
    const std::vector<uint8_t> garden = Draw("play_garden_" + language);
    const Pixel grass = AtWorld(garden, openFloor);
    EXPECT_GT(grass.g, grass.r + 30) << grass.r << "," << grass.g << "," << grass.b;
    EXPECT_GT(grass.g, grass.b + 30);
    const Pixel hedge = AtWorld(garden, nearRail);
    EXPECT_GT(hedge.g, hedge.r) << hedge.r << "," << hedge.g << "," << hedge.b;

    // No flip this time: the shop is expected to reopen on the theme page where it was left.
    OpenShop();
    Tap(ThemeTile(5)->buyBtn->GetComponent<Button>());
    CloseShop();
    const std::vector<uint8_t> marble = Draw("play_marble_" + language);
    const Pixel stone = AtWorld(marble, openFloor);
    // Red and blue close together mean a nearly neutral colour; 200 and 185 would pass, 200 and
    // 160 would not.
    EXPECT_LT(std::abs(stone.r - stone.b), 30) << stone.r << "," << stone.g << "," << stone.b;
    EXPECT_GT(stone.g, 150);
    const Pixel gold = AtWorld(marble, nearRail);
    EXPECT_GT(gold.r, gold.b + 40) << gold.r << "," << gold.g << "," << gold.b;
    // The theme bought last is the one in use, by its tile index.
    EXPECT_EQ(GameMaster::currentTheme, 5);
}

INSTANTIATE_TEST_SUITE_P(Languages, ThemedPlayArea, ::testing::Values("en", "zh-CHS"), LanguageName);

}  // namespace

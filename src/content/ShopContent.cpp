#include "content/ShopContent.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "content/ThemeContent.h"
#include "content/UiKit.h"
#include "fx/PanelFit.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Debug.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ShopPiece.h"
#include "screens/ShopScript.h"
#include "screens/ShopThemeScript.h"
#include "screens/ShopVIPScript.h"
#include "screens/WindowManager.h"

namespace content {
namespace {
using palette::kGreen;
using palette::kOrange;
using palette::kWhite;

// Canvas units of the reference screen (1080 × 1920), y up. The pages live in page units: they slide a
// page width (600) at a time, and their holder is drawn 1.5 times larger, so a page fills most of the
// screen's width while the frame around the holder still hides the page beside it.
constexpr glm::vec2 kPageSize{600, 760};
constexpr float kPageScale = 1.5f;
constexpr glm::vec2 kPagesAt{0, 60};
constexpr glm::vec2 kOffRight{600, 0};
constexpr glm::vec2 kCell{188, 240};
constexpr glm::vec2 kCellSpacing{8, 10};
constexpr int kColumns = 3;
// Grown to 1.3 times when owned or in use, and still inside the tile.
constexpr glm::vec2 kPictureAt{0, 32};
constexpr glm::vec2 kPictureSize{132, 132};
// The mark is the tile's button: tall enough for a finger (76 page units are 57 px on a 540-wide screen),
// and the picture above it only shows the good.
constexpr glm::vec2 kMarkAt{0, -80};
constexpr glm::vec2 kMarkSize{180, 76};
constexpr float kMarkFont = 38;
// Anchored to the top of the panel.
constexpr glm::vec2 kTitleAt{-180, -174};
constexpr glm::vec2 kTitleSize{560, 130};
// From the panel's upper-right corner, so a narrower canvas (tall screens) keeps it in view.
constexpr glm::vec2 kMoneyAt{-220, -174};
constexpr glm::vec2 kMoneySize{300, 110};
constexpr float kMoneyCoin = 96;
// A price and its coin make one row in the middle of the mark; "$10000" shrinks to keep clear of it.
constexpr float kPriceCoin = 42;
constexpr float kPriceFont = 38;
// Anchored to the bottom of the panel.
constexpr float kControlsY = 330;
constexpr glm::vec2 kArrowSize{150, 150};
// From the panel's left and right edges.
constexpr float kArrowInset = 105;
constexpr glm::vec2 kAdSize{440, 170};
constexpr glm::vec2 kCloseAt{0, 140};
constexpr glm::vec2 kCloseSize{380, 120};

using palette::kBlue;
using palette::kGold;
using palette::kGrey;
using palette::kPriceInk;
// Also the colour of the side bands in Frame. The two must match, or the bands would show as
// stripes.
constexpr glm::vec4 kBackground = palette::kShopBackdrop;
constexpr glm::vec4 kPageCard = palette::kShopPage;
constexpr glm::vec4 kTile = palette::kWhite;
constexpr glm::vec4 kOwned = palette::kOwnedMark;
// Price buttons the player cannot afford yet.
constexpr glm::vec4 kOffColor = palette::kOutOfReach;

// The cast is unchecked, so the object must have been made with a RectTransform.
RectTransform* Rect(GameObject* go) {
    return static_cast<RectTransform*>(go->transform);
}

// Pass false for takesPointer when the image lies on something that should get the tap, as the
// picture and the owned and in-use marks do on their tile.
Image* Fill(GameObject* go, glm::vec4 colour, bool takesPointer = true) {
    auto* image = go->AddComponent<Image>();
    image->color = colour;
    image->raycastTarget = takesPointer;
    return image;
}

// A light top-to-bottom shade for the price buttons; their image colour tints it.
std::shared_ptr<Sprite> PriceButtonSprite() {
    constexpr int kWidth = 4, kHeight = 32;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y) {
        // Integer steps from 255 in row 0 down to 215 in row 31; row 16, for example, gets 255 -
        // 640 / 31 = 235.
        const auto level = static_cast<uint8_t>(255 - 40 * y / (kHeight - 1));
        for (int x = 0; x < kWidth; ++x) rgba.insert(rgba.end(), {level, level, level, 255});
    }
    auto texture = std::make_shared<Texture>(kWidth, kHeight, std::move(rgba));
    // Without this, filtering at the upper edge could mix in the darker last row.
    texture->repeat = false;
    return Sprite::Create(texture);
}

Button* MakeButton(World& world, const std::string& name, Transform* parent, glm::vec2 at, glm::vec2 size,
                   glm::vec4 colour, std::function<void()> onClick) {
    GameObject* go = UiRect(world, name, parent, at, size);
    // The rounding follows the height but stops at 14: a mark 62 high gets 5.58, while the ad
    // button, 170 high, would get 15.3 and is held at 14.
    UiRoundedImage(go, colour, std::min(14.0f, size.y * 0.09f));
    auto* button = go->AddComponent<Button>();
    UiPressFeel(button);
    button->onClick.AddListener(std::move(onClick));
    return button;
}

// Ties an object to one point of its parent, given as a fraction from (0, 0) lower left to (1, 1)
// upper right. The position is set after the anchors because it is measured from them: {1, 1} with
// {-220, -174} means 220 left of and 174 below the upper-right corner, whatever the canvas width.
void Pin(GameObject* go, glm::vec2 anchor, glm::vec2 at) {
    Rect(go)->SetAnchors(anchor, anchor);
    Rect(go)->SetAnchoredPosition(at);
}

// One tile: its card, the picture and the four marks. The mark shown is the button (it buys, applies or
// refreshes): a tap on the picture to look at it spends nothing.
ShopPiece* MakeTile(World& world, Transform* page, int index, int price,
                    const std::shared_ptr<Sprite>& priceSprite, const std::function<void()>& buy) {
    GameObject* card = UiRect(world, "Tile" + std::to_string(index), page, {0, 0}, kCell);
    UiRoundedImage(card, kTile);
    auto* piece = card->AddComponent<ShopPiece>();
    piece->price = price;
    piece->offColor = kOffColor;

    GameObject* picture = UiRect(world, "MainSprite", card->transform, kPictureAt, kPictureSize);
    auto* image = Fill(picture, kWhite, false);
    image->preserveAspect = true;
    piece->mainSprite = picture;

    Button* buy_ = MakeButton(world, "BuyBtn", card->transform, kMarkAt, kMarkSize, kWhite, buy);
    auto* buyImage = buy_->gameObject->GetComponent<Image>();
    buyImage->sprite = priceSprite;
    piece->buyBtn = buy_->gameObject;
    piece->buyBtnSprite = buyImage;
    piece->buyTxt = UiCaption(world, buy_->transform, kPriceFont, "", kPriceInk);
    UiRightIcon(world, buy_, piece->buyTxt.get(), "coin", kPriceCoin);

    Button* select = MakeButton(world, "SelectBtn", card->transform, kMarkAt, kMarkSize, kBlue, buy);
    UiCaption(world, select->transform, kMarkFont, Localization::Get("select"), kWhite);
    piece->selectBtn = select->gameObject;

    GameObject* owned = UiRect(world, "OwnedBtn", card->transform, kMarkAt, kMarkSize);
    Fill(owned, kOwned);
    owned->AddComponent<Button>()->onClick.AddListener(buy);
    UiCaption(world, owned->transform, kMarkFont, Localization::Get("owned"), kWhite);
    piece->ownedBtn = owned;

    GameObject* selected = UiRect(world, "Selected", card->transform, kMarkAt, kMarkSize);
    Fill(selected, kGreen);
    selected->AddComponent<Button>()->onClick.AddListener(buy);
    UiCaption(world, selected->transform, kMarkFont, Localization::Get("inUse"), kWhite);
    piece->selected = selected;
    piece->AllOff();
    return piece;
}

GameObject* Page(World& world, const std::string& name, Transform* holder, glm::vec2 at) {
    GameObject* page = UiRect(world, name, holder, at, kPageSize);
    auto* grid = page->AddComponent<GridLayoutGroup>();
    grid->cellSize = kCell;
    grid->spacing = kCellSpacing;
    grid->columns = kColumns;
    return page;
}

// Opaque bands left and right of the pages in the panel's colour, drawn over them: the page that has
// slid away (or waits to slide in) stays out of sight and out of reach.
void Frame(World& world, Transform* panel) {
    // The visible window is 450 units to each side. A band's centre is at 450 + 700 = 1150, so it
    // covers 450 to 1850, and the waiting page, centred at 900, spans 450 to 1350 and is fully
    // hidden.
    const float half = kPageSize.x * kPageScale / 2;
    constexpr float kBand = 1400;
    for (const float side : {-1.0f, 1.0f}) {
        GameObject* band = UiRect(world, side < 0 ? "FrameLeft" : "FrameRight", panel,
                                  {kPagesAt.x + side * (half + kBand / 2), kPagesAt.y}, {kBand, 4000});
        // Takes the pointer by default, which is what keeps taps from reaching a hidden page's
        // tiles.
        Fill(band, kBackground);
    }
}

// A missing level counts as zero VIP objects, so it gives no tiles, and an error if prices exist.
// With 9 objects and 7 prices the result is 7; surplus prices are dropped the same way. Taking the
// smaller count keeps every index valid in both lists.
int VipTileCount(const LevelController* level, const ThemeCatalogue& prices) {
    const int templates = level ? static_cast<int>(level->VIPTemplates.size()) : 0;
    const int priced = static_cast<int>(prices.VIPPrices.size());
    if (priced != templates) {
        Debug::LogError("themes.json: VIPPrices holds " + std::to_string(priced) + " prices for " +
                        std::to_string(templates) + " VIP objects");
    }
    return std::min(templates, priced);
}
}  // namespace

ShopParts BuildShop(World& world, WindowManager& windows, const LevelController* level,
                    const ThemeParts& themes) {
    ShopParts parts;
    GameObject* panel = windows.shopPanel.get();
    if (!panel) return parts;
    Transform* root = panel->transform;
    UiLayer(world, "Background", root, true, kBackground);

    GameObject* holder = UiRect(world, "Pages", root, kPagesAt, kPageSize);
    holder->transform->SetLocalScale(glm::vec3(kPageScale, kPageScale, 1));
    // Between the title and the controls pinned to the shop's edges, on every screen.
    auto* fit = holder->AddComponent<PanelFit>();
    fit->covers = false;
    fit->contentTop = kPageSize.y / 2;
    fit->contentBottom = -kPageSize.y / 2;
    fit->scale = kPageScale;
    fit->homeY = kPagesAt.y;
    fit->keepTop = -kTitleAt.y + kTitleSize.y / 2;
    fit->keepBottom = kControlsY + kAdSize.y / 2;
    Fill(UiLayer(world, "Card", holder->transform, true), kPageCard, false);
    GameObject* vipPage = Page(world, "VIPPanel", holder->transform, {0, 0});
    GameObject* themePage = Page(world, "ThemePanel", holder->transform, kOffRight);
    Frame(world, root);

    auto* script = panel->AddComponent<ShopScript>();
    parts.script = script;
    script->VIPPanel = vipPage;
    script->themePanel = themePage;
    auto* vip = vipPage->AddComponent<ShopVIPScript>();
    auto* theme = themePage->AddComponent<ShopThemeScript>();
    parts.vipPage = vip;
    parts.themePage = theme;

    const auto priceSprite = PriceButtonSprite();
    const Ref<ShopVIPScript> vipRef(vip);
    for (int i = 0, n = VipTileCount(level, themes.catalogue); i < n; ++i) {
        ShopPiece* tile =
            MakeTile(world, vipPage->transform, i, themes.catalogue.VIPPrices[static_cast<size_t>(i)],
                     priceSprite, [vipRef, i] {
                         if (vipRef) vipRef->Buy(i);
                     });
        vip->pieces.emplace_back(tile);
        parts.vipTiles.push_back(tile);
    }
    const Ref<ShopThemeScript> themeRef(theme);
    for (size_t i = 0; i < themes.catalogue.themes.size(); ++i) {
        const int index = static_cast<int>(i);
        ShopPiece* tile = MakeTile(world, themePage->transform, index, themes.catalogue.themes[i].price,
                                   priceSprite, [themeRef, index] {
                                       if (themeRef) themeRef->Buy(index);
                                   });
        theme->pieces.emplace_back(tile);
        parts.themeTiles.push_back(tile);
    }

    Text* title = UiLabel(world, "TitleTxt", root, kTitleAt, kTitleSize, 96, "", kWhite);
    Pin(title->gameObject, {0.5f, 1}, kTitleAt);
    script->titleTxt = title;
    Text* money = UiLabel(world, "MoneyTxt", root, kMoneyAt, kMoneySize, 72, "", kGold);
    money->alignment = TextAnchor::MiddleRight;
    UiStandOut(money, 4);
    Pin(money->gameObject, {1, 1}, kMoneyAt);
    UiIcon(world, "Coin", money->transform, {-kMoneySize.x / 2 - kMoneyCoin / 2, 0}, kMoneyCoin, "coin");
    UiTicker(world, money);
    script->moneyTxt = money;

    const Ref<ShopScript> shop(script);
    auto flip = [shop] {
        if (shop) shop->NextPanel(1);
    };
    parts.previous = MakeButton(world, "PreviousPage", root, {0, 0}, kArrowSize, kOrange, flip);
    UiCaption(world, parts.previous->transform, 90, "<", kWhite)->text.clear();
    UiIcon(world, "Icon", parts.previous->transform, {0, 0}, kArrowSize.x * 0.7f, "play")
        ->transform->SetLocalScale({-1, 1, 1});
    Pin(parts.previous->gameObject, {0, 0}, {kArrowInset, kControlsY});
    parts.next = MakeButton(world, "NextPage", root, {0, 0}, kArrowSize, kOrange, flip);
    UiCaption(world, parts.next->transform, 90, ">", kWhite)->text.clear();
    UiIcon(world, "Icon", parts.next->transform, {0, 0}, kArrowSize.x * 0.7f, "play");
    Pin(parts.next->gameObject, {1, 0}, {-kArrowInset, kControlsY});
    parts.ad =
        MakeButton(world, "AdMoneyBtn", root, {0, 0}, kAdSize, kGreen, CallOn(script, &ShopScript::AdMoney));
    UiStandOut(UiLabel(world, "FreeCoins", parts.ad->transform, {30, 45}, {360, 60}, 40,
                       Localization::Get("freeCoins"), kWhite),
               3);
    UiIcon(world, "Video", parts.ad->transform, {-kAdSize.x / 2 + 60, 40}, 80, "video");
    UiIcon(world, "Coin", parts.ad->transform, {-kAdSize.x / 2 + 60, -35}, 70, "coin");
    script->rvTxt = UiLabel(world, "RvTxt", parts.ad->transform, {0, -25}, {420, 100}, 72, "", kWhite);
    parts.close = MakeButton(world, "CloseButton", root, {0, 0}, kCloseSize, kGrey,
                             CallOn(&windows, &WindowManager::CloseShopPanel));
    UiStandOut(UiCaption(world, parts.close->transform, 60, Localization::Get("close"), kWhite), 4);
    Pin(parts.ad->gameObject, {0.5f, 0}, {0, kControlsY});
    Pin(parts.close->gameObject, {0.5f, 0}, kCloseAt);
    return parts;
}

}  // namespace content

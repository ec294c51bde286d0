/*
 * Builds the level progress bar of the heads-up display and wires it to its LevelProgressBar
 * component. BuildProgressBar makes a holder in the HUD row, puts the bar object inside it, then
 * hands the component a gauge, two number labels and two stickers. The numbers start as empty text
 * and the stickers start inactive, so the component's pointers are what later code needs to fill
 * or show them.
 */
#include "content/PanelsContent.h"

#include "content/HudLayout.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include <glm/vec2.hpp>
#include <string>

#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/LevelProgressBar.h"

namespace content {
namespace {
using namespace palette;
// The progress bar's parts, about its middle: the track with the level numbers at its ends, a sticker
// under the track's end that names the next level's kind.
constexpr glm::vec2 kTrackSize{440, 40};
constexpr float kTrackY = 10;
constexpr glm::vec2 kLevelNumberSize{90, 90};
// The track reaches 220 from the middle and a badge is 90 + 16 = 106 wide, so at 270 a badge spans
// 217 to 323 and covers the track's end by 3 units.
constexpr float kLevelNumberX = 270;
constexpr glm::vec2 kStickerSize{200, 44};
constexpr glm::vec2 kStickerPosition{170, -38};

// A level number in a round badge.
Text* LevelBadge(World& world, const std::string& name, Transform* parent, glm::vec2 position,
                 glm::vec4 colour) {
    // Badge and number are siblings at one position, not parent and child, so moving one leaves
    // the other behind.
    GameObject* badge = UiRect(world, name + "Badge", parent, position, kLevelNumberSize + 16.0f);
    UiRoundedImage(badge, colour, 6)->raycastTarget = false;
    Text* text = UiLabel(world, name, parent, position, kLevelNumberSize, 52, "", kWhite);
    UiStandOut(text, 4);
    return text;
}

// Returns the caption, not the chip; the chip is the caption's direct parent, and callers climb
// one level to reach it.
Text* Sticker(World& world, const std::string& name, Transform* parent, const std::string& words,
              glm::vec4 colour) {
    GameObject* chip = UiRect(world, name, parent, kStickerPosition, kStickerSize);
    UiRoundedImage(chip, colour)->raycastTarget = false;
    Text* text = UiCaption(world, chip->transform, 30, words, kWhite);
    UiStandOut(text, 3);
    chip->SetActive(false);
    return text;
}
}  // namespace

ProgressBarParts BuildProgressBar(World& world, Transform* parent) {
    ProgressBarParts parts;
    parts.holder = InHudRow(world, "ProgressBar", parent, 1, -kHudInset - kProgressBarSize.x / 2,
                            kProgressBarSize, false);
    GameObject* barObject = UiRect(world, "Bar", parts.holder->transform, {0, 0}, kProgressBarSize);
    auto* bar = barObject->AddComponent<LevelProgressBar>();
    parts.bar = bar;
    bar->filler = Gauge(world, "Track", barObject->transform, {0, kTrackY}, kTrackSize);
    bar->currentTxt =
        LevelBadge(world, "CurrentTxt", barObject->transform, {-kLevelNumberX, kTrackY}, kOrange);
    bar->nextTxt = LevelBadge(world, "NextTxt", barObject->transform, {kLevelNumberX, kTrackY}, kGrey);
    // Both stickers take the same spot, so showing both at once would overlap them. Their words
    // are looked up once, while the bar is built.
    bar->bonusSticker =
        Sticker(world, "BonusSticker", barObject->transform, Localization::Get("bonusLevel"), kPurple)
            ->transform->parent()
            ->gameObject;
    bar->fruitSticker =
        Sticker(world, "FruitSticker", barObject->transform, Localization::Get("juiceLevel"), kRed)
            ->transform->parent()
            ->gameObject;
    return parts;
}

}  // namespace content

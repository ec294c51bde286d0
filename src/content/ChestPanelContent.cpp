/*
 * Builds the screen where chests are opened with keys, as a tree of UI objects wired to two
 * scripts. One function describes a single chest tile as a template. The other lays out the panel
 * around an empty grid and gives the panel script both the grid and that template. Nothing here
 * decides prizes or spends keys: the builders fill the scripts' fields and bind the buttons to
 * their methods. Within a parent, the order of creation matters, because later children are drawn
 * over earlier ones.
 */
#include "content/PanelsContent.h"

#include "content/ButtonNames.h"
#include "content/IconSet.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "fx/ChestLid.h"
#include "fx/PopObject.h"
#include "fx/Rotator.h"
#include "fx/SinRotate.h"
#include "fx/StateLook.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "state/GameMaster.h"

namespace content {
namespace {
using namespace palette;
// In canvas units of the reference screen, as every panel is laid out.
constexpr glm::vec2 kKeyIconSize{110, 110};
// Must stay square: the tile takes its x as the side of all the chest art. Three columns and two
// gaps take 3 × 240 + 2 × 30 = 780, which fits the 800-wide holder.
constexpr glm::vec2 kChestCell{240, 240};
constexpr glm::vec2 kChestSpacing{30, 30};
constexpr int kChestColumns = 3;
// The key row is centred for exactly three icons, by the (i - 1) in its loop; another count would
// sit off centre.
constexpr int kKeyIcons = 3;
// The chest tile: the hinge of the lid lies this far up the tile (the chest's art puts it at 54 of 100
// from the top); prizes sit on the open chest, above the hinge.
constexpr float kHinge = 0.46f;
// Measured from the tile's middle. The hinge lies at 240 × (0.46 − 0.5) = −9.6, so a prize is
// centred about 50 units above it.
constexpr glm::vec2 kPrizeAt{0, 40};
constexpr float kPrizeCoin = 100;
constexpr glm::vec2 kPrizePicture{150, 150};
constexpr float kPrizePopDelay = 0.15f;
constexpr float kPrizePopTime = 0.45f;
// The best prize sways and a burst turns behind it.
constexpr float kBurstSpeed = 30;
constexpr glm::vec3 kSwaySpeed{0, 0, 2.2f};
constexpr glm::vec3 kSwayMeasure{0, 0, 8};
// Between the chests and the keys.
constexpr glm::vec2 kChestHintAt{0, -452};
// Centred on −452, this height covers −420 to −484. The chest holder ends at −20 − 400 = −420 and
// the key row starts at −560 + 70 = −490, so the hint just fits between them.
constexpr glm::vec2 kChestHintSize{900, 64};
constexpr float kChestHintFont = 52;
}  // namespace

// The builder captures nothing, so the template can be kept and run long after this call returns.
// Each run makes a separate tile with its own ChestUI.
Template ChestTileTemplate() {
    return Template("ChestTile", [](World& world, Transform* parent) {
        GameObject* tile = world.CreateGameObject<RectTransform>("ChestTile", parent);
        static_cast<RectTransform*>(tile->transform)->SetSizeDelta(kChestCell);
        auto* ui = tile->AddComponent<ChestUI>();
        const float side = kChestCell.x;

        // The chest itself is always there: opened, it holds its prize.
        UiIcon(world, "Body", tile->transform, {0, 0}, side, "chestBody");
        // Behind the prize: the lid swings open about its hinge when the closed chest's button goes.
        GameObject* lidObject =
            UiRect(world, "Lid", tile->transform, {0, side * (kHinge - 0.5f)}, {side, side});
        // Turning happens about the pivot, so it is put on the hinge. The lid's position was
        // lowered by the same share: its bottom edge is at −9.6 − 0.46 × 240 = −120, level with
        // the body's, and the closed art lines up. Change kHinge and both follow.
        static_cast<RectTransform*>(lidObject->transform)->SetPivot({0.5f, kHinge});
        auto* lidImage = lidObject->AddComponent<Image>();
        lidImage->raycastTarget = false;
        auto* lid = lidObject->AddComponent<ChestLid>();
        // ChestLid gets both faces of the lid; the image starts on the front one because a new
        // tile is closed.
        lid->front = IconSprite("chestLid", side);
        lid->inside = IconSprite("chestLidInside", side);
        lidImage->sprite = lid->front;

        // Money and picture prizes share one spot on the tile, so showing both would draw one over
        // the other.
        GameObject* moneyObject =
            UiRect(world, "Money", tile->transform, kPrizeAt, {side, kPrizeCoin}, false);
        ui->money = moneyObject;
        // Only the coin turns; the amount is its sibling, not its child, and stays readable.
        Turning(UiIcon(world, "Coin", moneyObject->transform, {0, 20}, kPrizeCoin, "coin")->gameObject);
        Text* amount = UiLabel(world, "Amount", moneyObject->transform, {0, -40}, {side, 70}, 56, "", kGold);
        UiStandOut(amount, 5);
        ui->moneyTxt = amount;

        GameObject* objObject = UiRect(world, "Obj", tile->transform, kPrizeAt, kPrizePicture, false);
        ui->obj = objObject;
        auto* picture = objObject->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        ui->objSprite = picture;
        // Each prize pops out of the chest as it shows.
        for (GameObject* prize : {moneyObject, objObject}) {
            // Grows from nothing to full size; OutBack overshoots a little before it settles,
            // which gives the pop.
            auto* pop = prize->AddComponent<PopObject>();
            pop->startScale = glm::vec3(0.0f);
            pop->endScale = glm::vec3(1.0f);
            pop->ease = Ease::OutBack;
            pop->delay = kPrizePopDelay;
            pop->time = kPrizePopTime;
        }

        // The closed chest's button: the whole tile takes the tap, the lid and body draw it.
        GameObject* chestObject = UiLayer(world, buttonName::kChest, tile->transform, true);
        // Nearly clear, so the art beneath shows through while the button still has an image to
        // catch taps over the whole tile.
        chestObject->AddComponent<Image>()->color = glm::vec4(1, 1, 1, 0.001f);
        auto* button = chestObject->AddComponent<Button>();
        OnClick(button, ui, &ChestUI::OpenChest);
        ui->chestBtn = chestObject;
        // The same object serves as ChestUI's button and as the lid's sign that the chest is
        // closed, so a replacement has to be set in both fields.
        lid->closed = chestObject;
        return tile;
    });
}

ChestPanelParts BuildChestPanel(World& world, Transform* parent) {
    ChestPanelParts parts;
    parts.panel = UiPanel(world, "KeyPanel", parent, false, kPanelShade);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<ChestPanel>();
    parts.script = script;
    UiStandOut(UiLabel(world, "Title", root, {0, 830}, {900, 140}, 96, Localization::Get("keyChest")), 7);

    GameObject* best = UiRect(world, "BestPrize", root, {0, 530}, {300, 300});
    script->bestPrize = best;
    // Made before BestSprite so that it stays behind the picture.
    auto* burst = UiIcon(world, "Burst", best->transform, {0, 0}, 300, "star");
    burst->color = glm::vec4(1, 1, 1, 0.35f);
    auto* spin = burst->gameObject->AddComponent<Rotator>();
    spin->axis = {0, 0, 1};
    spin->speed = kBurstSpeed;
    UiStandOut(
        UiLabel(world, "Title", best->transform, {0, 170}, {400, 60}, 44, Localization::Get("bestPrize")), 4);
    auto* bestSprite =
        UiRect(world, "BestSprite", best->transform, {0, 0}, {240, 240})->AddComponent<Image>();
    bestSprite->preserveAspect = true;
    bestSprite->raycastTarget = false;
    auto* sway = bestSprite->gameObject->AddComponent<SinRotate>();
    sway->speed = kSwaySpeed;
    sway->measure = kSwayMeasure;
    script->bestSprite = bestSprite;
    // Takes the same place as BestPrize, as the version of the best prize that is a sum of money.
    GameObject* bestMoney = UiRect(world, "BestPrizeMoney", root, {0, 530}, {300, 300}, false);
    script->bestPrizeMoney = bestMoney;
    UiStandOut(UiLabel(world, "Title", bestMoney->transform, {0, 170}, {400, 60}, 44,
                       Localization::Get("bestPrize")),
               4);
    Turning(UiIcon(world, "Coin", bestMoney->transform, {0, 30}, 170, "coin")->gameObject);
    // The amount is a constant of ChestPanel, written once here and not kept in any script field.
    Text* bestAmount =
        UiLabel(world, "Amount", bestMoney->transform, {0, -90}, {400, 100}, 80,
                GameMaster::GetDollarSign() + std::to_string(ChestPanel::kBestPrizeMoney), kGold);
    UiStandOut(bestAmount, 6);

    GameObject* holder = UiRect(world, "ChestHolder", root, {0, -20}, {800, 800});
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    grid->cellSize = kChestCell;
    grid->spacing = kChestSpacing;
    grid->columns = kChestColumns;
    script->chestHolder = holder->transform;
    // No tiles are made here; the script receives the template along with the holder they belong
    // in.
    script->chestUITemplate = ChestTileTemplate();

    // Until the first chest opens, the panel says what a key is for.
    Text* hint = UiLabel(world, "TapHint", root, kChestHintAt, kChestHintSize, kChestHintFont,
                         Localization::Get("tapAChest"), kWhite);
    UiStandOut(hint, 4);
    auto* hintLook = hint->gameObject->AddComponent<StateLook>();
    // True only while every chest is still closed and the player holds a key. The Ref makes the
    // answer false once the panel is gone.
    hintLook->state = [panel = Ref<ChestPanel>(script)] {
        return panel && panel->chestsRemaining() == ChestPanel::kChestCount && GameMaster::keyCount > 0;
    };
    // Hides through alpha, so the object stays active along with the StateLook and the pulse it
    // carries.
    hintLook->apply = [text = Ref<Text>(hint)](bool shown) {
        if (text) text->color.a = shown ? 1.0f : 0.0f;
    };
    PulseWhile(hint->gameObject, [] { return true; });

    GameObject* keyRow = UiRect(world, "KeyRow", root, {0, -560}, {500, 140});
    script->keyPanel = keyRow;
    for (int i = 0; i < kKeyIcons; ++i) {
        // Places the icons at x = −150, 0 and 150, so the script's list of keys runs from left to
        // right.
        Image* key = UiIcon(world, "Key" + std::to_string(i), keyRow->transform,
                            {static_cast<float>(i - 1) * 150.0f, 0}, kKeyIconSize.x, "key");
        script->keys.push_back(key->gameObject);
    }

    // This area spans −820 to −420 and so covers the key row's place; the script holds both and
    // can swap them.
    GameObject* buttons = UiRect(world, "ButtonsPanel", root, {0, -620}, {900, 400}, false);
    script->buttonsPanel = buttons;
    parts.rvKey = MakeButton(world, "RVKeyButton", buttons->transform, {0, 80}, {640, 170}, kGreen, "video");
    UiRightIcon(world, parts.rvKey, Caption(world, parts.rvKey, 52, Localization::Get("getKeys")), "key", 90);
    OnClick(parts.rvKey, script, &ChestPanel::RVKey);
    script->rvBtn = parts.rvKey->gameObject;
    parts.noThanks =
        MakeButton(world, buttonName::kNoThanks, buttons->transform, {0, -110}, kButtonSize, kGrey);
    Caption(world, parts.noThanks, 50, Localization::Get("noThanks"));
    OnClick(parts.noThanks, script, &ChestPanel::NoThanks);
    script->noThanksBtn = parts.noThanks->gameObject;
    parts.done =
        MakeButton(world, buttonName::kDone, buttons->transform, {0, 0}, kButtonSize, kGreen, "check");
    Caption(world, parts.done, 56, Localization::Get("done"));
    // Done and No thanks leave through the same handler.
    OnClick(parts.done, script, &ChestPanel::NoThanks);
    script->doneBtn = parts.done->gameObject;
    // Done overlaps the video button, whose lower edge is at 80 − 85 = −5, so it starts hidden and
    // the script gets it through doneBtn.
    parts.done->gameObject->SetActive(false);
    return parts;
}

}  // namespace content

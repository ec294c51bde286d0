/*
 * Builds the daily panel's object tree under the window manager's dailyPanel and hands the live
 * pieces to its DailyPanel script. BuildDailyPanel gives the script a row template, the row
 * holder, the timer block, the button block and two card heights; TaskRowTemplate makes the recipe
 * for one row, whose icon, texts and tick go to a TaskObjectUI. Children are first placed from the
 * card's centre and then re-hung from its top edge, so that pass has to follow the last child
 * added to the card.
 */
#include "content/DailyContent.h"

#include "content/UiKit.h"
#include "fx/PanelFit.h"
#include "fx/PanelMotion.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/DailyPanel.h"
#include "screens/DailyTasks.h"
#include "screens/TaskObjectUI.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"

namespace content {
namespace {
// Canvas units of the reference screen (1080 × 1920), y up, origin at the parent's centre.
constexpr glm::vec2 kCardSize{960, 1400};
// Shared by the row, the grid's cell and the holder's height, so a change here also moves the
// card's short height.
constexpr glm::vec2 kRowSize{860, 170};
constexpr glm::vec2 kRowSpacing{0, 22};
constexpr glm::vec2 kIconSize{130, 130};
constexpr glm::vec2 kTickSize{70, 70};
constexpr glm::vec2 kCloseSize{110, 110};
// Wide enough for "$1000 with an ad" between its video icon and its coin on one line.
constexpr glm::vec2 kCollectSize{760, 150};
// Card left under the last row when the collect buttons are hidden.
constexpr float kShortCardMargin = 70;
constexpr float kTitleFont = 96;
constexpr float kRowFont = 46;
constexpr float kCaptionFont = 58;
constexpr float kButtonFont = 60;
constexpr float kTimerFont = 130;

using namespace palette;
constexpr glm::vec4 kRow{1, 1, 1, 1};

// The picture of the first object of a level's template list.
SpriteHandle FirstPicture(const LevelController* level, std::vector<Template> LevelController::*list) {
    // An empty list has to be caught before front(), which is undefined on an empty vector. A null
    // level, an empty list or a prototype without ObjScript gives a null picture.
    if (!level || (level->*list).empty()) return nullptr;
    const ObjScript* obj = (level->*list).front().prototypeComponent<ObjScript>();
    return obj ? obj->picture : nullptr;
}

std::string Money(int amount) {
    return GameMaster::GetDollarSign() + std::to_string(amount);
}
}  // namespace

// Reads both pictures once, here, and captures the handles rather than `level`, so making a row
// later doesn't touch the level controller.
Template TaskRowTemplate(const LevelController* level) {
    const SpriteHandle bonus = FirstPicture(level, &LevelController::dollarTemplates);
    const SpriteHandle juice = FirstPicture(level, &LevelController::fruitsTemplates);
    return Template("TaskRow", [bonus, juice](World& world, Transform* parent) {
        GameObject* row = world.CreateGameObject<RectTransform>("TaskRow", parent);
        static_cast<RectTransform*>(row->transform)->SetSizeDelta(kRowSize);
        UiRoundedImage(row, kRow)->raycastTarget = false;
        auto* ui = row->AddComponent<TaskObjectUI>();
        ui->bonus = bonus;
        ui->juice = juice;
        Transform* t = row->transform;

        // Laid out across a row running from -430 to 430: the icon is centred at -330, the
        // description spans -250 to 250, and the count is centred at 320 with its text held to the
        // right.
        auto* icon = UiRect(world, "Icon", t, {-kRowSize.x / 2 + 100, 0}, kIconSize)->AddComponent<Image>();
        icon->preserveAspect = true;
        icon->raycastTarget = false;
        ui->taskImage = icon;
        Text* description = UiLabel(world, "Description", t, {0, 0}, {500, 130}, kRowFont, "", kInk);
        description->alignment = TextAnchor::MiddleLeft;
        ui->description = description;
        Text* count =
            UiLabel(world, "Count", t, {kRowSize.x / 2 - 110, 0}, {180, 110}, kCaptionFont, "", kInk);
        count->alignment = TextAnchor::MiddleRight;
        ui->count = count;

        // On the icon's corner, so a level task without an icon still shows it in the same place.
        GameObject* tick = UiRect(world, "Tick", t, {-kRowSize.x / 2 + 140, 45}, kTickSize);
        UiRoundedImage(tick, kGreen)->raycastTarget = false;
        UiCaption(world, tick->transform, 52, "✓");
        tick->SetActive(false);
        ui->tick = tick;
        return row;
    });
}

// Returns parts with every pointer null when there is no daily panel, so callers must accept null
// buttons. The level should already hold its templates, as the row pictures are taken from it
// during this call.
DailyPanelParts BuildDailyPanel(World& world, WindowManager& windows, const LevelController* level) {
    DailyPanelParts parts;
    GameObject* panel = windows.dailyPanel.get();
    if (!panel) return parts;
    // Built with the panel hidden: its rows are made when it is first shown, or when a set is made.
    auto* script = panel->AddComponent<DailyPanel>();
    parts.script = script;
    script->taskTemplate = TaskRowTemplate(level);

    GameObject* card = UiRect(world, "Card", panel->transform, {0, 0}, kCardSize);
    UiRoundedImage(card, kCard);
    // The motion's body is the card, not the panel that holds it.
    UiPanelMotion(panel)->body = card->transform;
    Transform* c = card->transform;
    UiLabel(world, "Title", c, {0, kCardSize.y / 2 - 110}, {kCardSize.x - 260, 140}, kTitleFont,
            Localization::Get("dailyTasks"), kInk);
    parts.close =
        UiButton(world, "CloseButton", c, {kCardSize.x / 2 - 85, kCardSize.y / 2 - 85}, kCloseSize, kRed, "",
                 kButtonFont, CallOn(&windows, &WindowManager::CloseDailyPanel), kWhite, "close")
            .button;

    // Exactly four rows and the three gaps between them: 4 * 170 + 3 * 22 = 746 units. Centred at
    // 130, it runs from 503 down to -243.
    GameObject* holder =
        UiRect(world, "Holder", c, {0, 130}, {kRowSize.x, 4 * kRowSize.y + 3 * kRowSpacing.y});
    auto* grid = holder->AddComponent<GridLayoutGroup>();
    grid->cellSize = kRowSize;
    grid->spacing = kRowSpacing;
    grid->columns = 1;
    script->holder = holder;

    // Shares the rows' part of the card: it spans 330 to -170, inside the holder's height.
    GameObject* timer = UiRect(world, "TimerHolder", c, {0, 80}, {kRowSize.x, 500}, false);
    UiLabel(world, "Caption", timer->transform, {0, 120}, {kRowSize.x, 110}, kCaptionFont,
            Localization::Get("nextTasks"), kInk);
    script->timerHolder = timer;
    script->timerTxt =
        UiLabel(world, "TimerTxt", timer->transform, {0, -40}, {kRowSize.x, 180}, kTimerFont, "", kInk);

    // Sits below the rows, from -280 to -660 on a card that ends at -700. The two buttons, 150
    // high at 90 and -90, leave 30 between them.
    GameObject* buttons = UiRect(world, "Buttons", c, {0, -470}, {kRowSize.x, 380}, false);
    script->buttons = buttons;
    // The button callbacks hold this Ref and test it on each press, so a press does nothing once
    // the script is gone. The flag passed to Collect tells the ad button from the plain one.
    const Ref<DailyPanel> ref(script);
    const UiControl collectAd = UiButton(
        world, "CollectAdButton", buttons->transform, {0, 90}, kCollectSize, kGreen,
        Localization::Format("collectWithAd", Money(DailyTasks::kAdReward)), kButtonFont,
        [ref] {
            if (ref) ref->Collect(true);
        },
        kWhite, "video");
    UiRightIcon(world, collectAd.button, collectAd.caption, "coin", kCollectSize.y * 0.6f);
    parts.collectAd = collectAd.button;
    parts.collect = UiButton(
                        world, "CollectButton", buttons->transform, {0, -90}, kCollectSize, kOrange,
                        Localization::Get("collect") + " " + Money(DailyTasks::kReward), kButtonFont,
                        [ref] {
                            if (ref) ref->Collect(false);
                        },
                        kWhite, "coin")
                        .button;
    // Everything on the card hangs from its top edge, so the card can end under the rows while the
    // collect buttons are hidden.
    for (Transform* child : c->children())
        if (auto* rect = dynamic_cast<RectTransform*>(child)) {
            // The position is read before the anchors change, then shifted by half the card's
            // height so nothing moves at full size: the title's 590 above the centre becomes -110
            // from the top edge.
            const glm::vec2 at = rect->anchoredPosition();
            rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect->SetAnchoredPosition({at.x, at.y - kCardSize.y / 2});
        }
    script->card = static_cast<RectTransform*>(c);
    script->fullHeight = kCardSize.y;
    // Repeats the holder's centre (130) and its four-row height, so the two must change together.
    // Here it gives 130 - 373 = -243.
    const float rowsBottom = 130 - (4 * kRowSize.y + 3 * kRowSpacing.y) / 2;
    // Measured from the card's top edge: 700 + 243 + 70 = 1013, against the full 1400.
    script->shortHeight = kCardSize.y / 2 - rowsBottom + kShortCardMargin;
    // On a short canvas the card shrinks to fit below the top bar.
    auto* fit = panel->AddComponent<PanelFit>();
    // The fit is given the full card's extent, 700 to -700, not the short one. BuildGameScene
    // later sets its clearOf to the top bar.
    fit->contentTop = kCardSize.y / 2;
    fit->contentBottom = -kCardSize.y / 2;
    return parts;
}

}  // namespace content

/*
 * Builds the panel shown when a level is won: title, gift progress, payout and the two ways to
 * take it. The labels and gauge whose values change are handed to the CompletePanel script, and
 * the buttons call back into it.
 */
#include "content/PanelsContent.h"

#include "content/ButtonNames.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include <glm/vec2.hpp>

#include "platform/core/Ref.h"
#include "platform/core/World.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/CompletePanel.h"
#include "screens/RateRequest.h"

namespace content {
namespace {
using namespace palette;
// The tripled payout's tag, from the button's middle (the button is 640 × 180).
constexpr glm::vec2 kTripleTagAt{290, 78};
// Centred at (290, 78), the untilted tag reaches x = 365 and y = 126, past the button's corner at
// (320, 90), so it hangs over the edge.
constexpr glm::vec2 kTripleTagSize{150, 96};
constexpr float kTripleTagFont = 72;
constexpr float kTripleTagTilt = -12;
}  // namespace

CompletePanelParts BuildCompletePanel(World& world, Transform* parent) {
    CompletePanelParts parts;
    parts.panel = UiPanel(world, "LevelCompletePanel", parent, false, kPanelShade);
    Transform* root = parts.panel->transform;
    auto* script = parts.panel->AddComponent<CompletePanel>();
    parts.script = script;
    // A player who has played ten main levels is asked for a rating.
    parts.panel->AddComponent<RateRequest>()->afterLevel = 10;
    UiIcon(world, "Star", root, {0, 640}, 190, "star");
    UiStandOut(UiLabel(world, "Title", root, {0, 470}, {960, 160}, 100, Localization::Get("levelComplete")),
               7);

    // Gift, gauge and percentage hang under one holder, so the script can handle them as a group.
    GameObject* giftHolder = UiRect(world, "GiftHolder", root, {0, 230}, {700, 200});
    script->giftHolder = giftHolder;
    UiIcon(world, "Gift", giftHolder->transform, {-330, -20}, 130, "gift");
    script->filler = Gauge(world, "GiftGauge", giftHolder->transform, {40, -30}, {560, 50});
    script->percentTxt = UiLabel(world, "PercentTxt", giftHolder->transform, {40, 50}, {560, 80}, 56);
    UiStandOut(script->percentTxt.get(), 4);

    // The payout counts up from nothing as the panel opens, beside its coin.
    UiIcon(world, "Coin", root, {-230, 0}, 130, "coin");
    script->monetTxt = UiLabel(world, "MonetTxt", root, {60, 0}, {480, 140}, 96, "", kGold);
    UiStandOut(script->monetTxt.get(), 6);
    UiTicker(world, script->monetTxt.get(), true);

    parts.triple = MakeButton(world, buttonName::kTriple, root, {0, -300}, {640, 180}, kGreen, "video");
    // Left without text here; the script holds the label, and the icon is placed against it.
    script->x3Txt = Caption(world, parts.triple, 70);
    UiRightIcon(world, parts.triple, script->x3Txt.get(), "coin", 90);
    // What the ad is worth, at a glance: a "×3" tag on the button's upper right corner.
    GameObject* tag = UiRect(world, "TripleTag", parts.triple->transform, kTripleTagAt, kTripleTagSize);
    // The tag lies over the button, so it must not take taps meant for the button.
    UiRoundedImage(tag, kOrange, 6)->raycastTarget = false;
    tag->transform->SetLocalEulerAngles({0, 0, kTripleTagTilt});
    // The literal is split because a hex escape runs on through every hex digit: joined, the 3
    // would be read as part of \x97. The two bytes are the UTF-8 form of ×.
    UiStandOut(UiCaption(world, tag->transform, kTripleTagFont,
                         "\xC3\x97"
                         "3",
                         kWhite),
               4);
    OnClick(parts.triple, script, &CompletePanel::ShowAd);

    parts.collect = MakeButton(world, buttonName::kCollect, root, {0, -520}, kButtonSize, kGrey, "check");
    Caption(world, parts.collect, 56, Localization::Get("collect"));
    // GetMoney needs an argument, so a lambda binds it, and the Ref turns a press into nothing
    // once the script is gone.
    parts.collect->onClick.AddListener([ref = Ref<CompletePanel>(script)] {
        if (ref) ref->GetMoney(false);
    });
    return parts;
}

}  // namespace content

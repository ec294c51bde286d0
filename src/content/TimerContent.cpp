/*
 * Builds the timer's chip in the HUD row: a rounded background that lets the pointer through, with
 * a rimmed caption laid over it.
 */
#include "content/PanelsContent.h"

#include "content/HudLayout.h"
#include "content/PanelKit.h"
#include "content/UiKit.h"

#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/TimerScript.h"

namespace content {
namespace {
using namespace palette;
}  // namespace

TimerScript* BuildTimer(World& world, Transform* parent) {
    GameObject* go = InHudRow(world, "Timer", parent, 1, -kHudInset - kTimerSize.x / 2, kTimerSize, false);
    UiRoundedImage(go, kChip)->raycastTarget = false;
    auto* timer = go->AddComponent<TimerScript>();
    Text* text = UiCaption(world, go->transform, 80, "", kWhite);
    UiStandOut(text, 5);
    // The caption starts empty; the script gets it here as the text to write to.
    timer->timerTxt = text;
    return timer;
}

}  // namespace content

/*
 * Builds the panels under the window manager's object, then hands them to the scripts that show
 * and hide them. The returned parts give the caller the buttons and scripts for further wiring.
 */
#include "content/PanelsContent.h"

#include "fx/PanelFit.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "screens/GiftProgress.h"
#include "screens/TimerScript.h"
#include "screens/WindowManager.h"

namespace content {

PanelsParts BuildPanels(World& world, WindowManager& windows, LevelController* level) {
    PanelsParts parts;
    Transform* root = windows.gameObject->transform;
    parts.progress = BuildProgressBar(world, root);
    parts.gift = BuildGiftGauge(world, root);
    parts.timer = BuildTimer(world, root);
    parts.complete = BuildCompletePanel(world, root);
    parts.chest = BuildChestPanel(world, root);
    // From the title's top to the lower edge of "No, thanks".
    auto* chestFit = parts.chest.panel->AddComponent<PanelFit>();
    // The two edges span 1720 units, with their middle at 40, slightly above the canvas centre.
    chestFit->contentTop = 900;
    chestFit->contentBottom = -820;
    parts.start = BuildStartPanel(world, root);
    windows.startPanel = parts.start.panel;
    windows.progressBar = parts.progress.holder;
    windows.levelCompletePanel = parts.complete.panel;
    windows.keyPanel = parts.chest.panel;
    // Without a level the gauge and timer are still built and returned, just not linked to a
    // controller.
    if (level) {
        level->gift = parts.gift;
        level->timerGO = parts.timer->gameObject;
    }
    return parts;
}

}  // namespace content

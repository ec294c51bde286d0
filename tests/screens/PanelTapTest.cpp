/*
 * Finds out which button is on top at the centre of a drawn control, and in two tests carries the
 * tap out and checks its effect. The scene is the cut-down one of PanelsTest, so panels are shown
 * and hidden directly, and the menu is switched off before another panel is tried.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>

#include "PanelsTest.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "support/UiTaps.h"

// Taps through the pointer routing, as a player would: each control must be reachable, not covered.
class PanelTaps : public PanelsTest {
protected:
    static glm::vec2 Centre(Button* button) { return CentreOf(*button); }
    // No frame runs after the release, so the effects checked by the callers must happen within
    // the click itself.
    void Tap(Button* button) {
        const glm::vec2 at = Centre(button);
        EventSystem::Process(at, true, false);
        Frames(1);
        EventSystem::Process(at, false, true);
    }
};

TEST_F(PanelTaps, StartPanelControlsTakeTheirTaps) {
    GameMaster::level = 6;
    // The fixture starts at level 2; the panel has to appear anew to be built for level 6.
    Reshow(panels.start.panel);
    Frames(1);
    for (Button* b : {panels.start.play, panels.start.findOne, panels.start.gift})
        EXPECT_EQ(TopButtonAt(Centre(b)), b) << b->gameObject->name;
}

TEST_F(PanelTaps, CollectingByTapPaysTheLevel) {
    GameMaster::sessionCoin = 40;
    panels.start.panel->SetActive(false);
    windows->ShowCompletePanel();
    Frames(1);
    EXPECT_EQ(TopButtonAt(Centre(panels.complete.triple)), panels.complete.triple);
    Tap(panels.complete.collect);
    // The 40 coins of the session are paid once to a player who starts with none.
    EXPECT_EQ(GameMaster::coin, 40);
}

TEST_F(PanelTaps, EveryChestTileTakesItsOwnTap) {
    panels.start.panel->SetActive(false);
    GameMaster::keyCount = 3;
    windows->ShowChestPanel();
    Seconds(1.5);  // popped in and laid out
    for (int i = 0; i < ChestPanel::kChestCount; ++i) {
        Button* b = panels.chest.script->chests[static_cast<size_t>(i)]
                        ->GetComponent<ChestUI>()
                        ->chestBtn->GetComponent<Button>();
        EXPECT_EQ(TopButtonAt(Centre(b)), b) << "tile " << i;
    }
    Button* first = panels.chest.script->chests[0]->GetComponent<ChestUI>()->chestBtn->GetComponent<Button>();
    Tap(first);
    EXPECT_EQ(panels.chest.script->chestsRemaining(), 8);
}

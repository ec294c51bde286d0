// Where the rating request and the store come up in the real game scene: the rating request over the
// level-complete panel after the tenth main level, once; the store from the menu's money.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Button.h"
#include "state/GameSceneTest.h"
#include "support/UiTaps.h"

namespace {
class RateAndStore : public GameSceneTest {
protected:
    // Gives null both for a path that does not exist and for an object without a Button, so
    // callers assert the result before using it.
    Button* ButtonAt(GameObject* panel, const std::string& path) {
        Transform* t = panel->transform->Find(path);
        return t ? t->gameObject->GetComponent<Button>() : nullptr;
    }
};
}  // namespace

TEST_F(RateAndStore, TheRatingRequestComesOverTheLevelCompletePanelAfterTheTenthMainLevelOnly) {
    LoadGameScene();
    // The request depends on the level that has just ended, one below `level`: after main level 10
    // the counter reads 11. The last row has the same 11 but sets findOne, so the number alone is
    // not enough.
    struct {
        const char* name;
        int levelAfter;  // `level` once the ended level has counted on
        bool findOne, asked;
    } cases[] = {
        {"main level 10", 11, false, true},
        {"main level 9", 10, false, false},
        {"main level 11", 12, false, false},
        {"find-one at level 11", 11, true, false},
    };
    for (const auto& c : cases) {
        GameMaster::level = c.levelAfter;
        level()->findOne = c.findOne;
        windows()->ShowCompletePanel();
        EXPECT_EQ(windows()->ratePanel->activeSelf(), c.asked) << c.name;
        if (c.asked) {
            // The hit test below needs the card at its final place and size.
            Seconds(1);  // popped in
            Button* later = ButtonAt(windows()->ratePanel.get(), "Card/LaterButton");
            ASSERT_NE(later, nullptr);
            EXPECT_EQ(TopButtonAt(CentreOf(*later)), later) << "the request stands in front";
            TapButton(*later, [&](int n) { Frames(n); });
            EXPECT_FALSE(windows()->ratePanel->activeSelf());
            EXPECT_TRUE(windows()->levelCompletePanel->activeSelf()) << "the payout is still to take";
        }
        // The rows share one scene, so the panel is closed and findOne cleared before the next row
        // sets its own values.
        windows()->CloseCompletePanel();
        level()->findOne = false;
    }
}

TEST_F(RateAndStore, TheMenusMoneyOpensTheStoreAndItsCloseControlLeavesIt) {
    LoadGameScene();
    ASSERT_TRUE(windows()->startPanel->activeSelf());
    Button* money = ButtonAt(windows()->startPanel.get(), "Money");
    ASSERT_NE(money, nullptr);
    // Checked before the tap, so that a covered money button is reported as such and not as a
    // store that failed to open.
    EXPECT_EQ(TopButtonAt(CentreOf(*money)), money);
    TapButton(*money, [&](int n) { Frames(n); });
    EXPECT_TRUE(windows()->storePanel->activeSelf());
    EXPECT_TRUE(windows()->isWindowOpen);
    // Lets the store finish opening before its close button is pressed.
    Seconds(1);
    Button* close = ButtonAt(windows()->storePanel.get(), "Card/CloseButton");
    ASSERT_NE(close, nullptr);
    TapButton(*close, [&](int n) { Frames(n); });
    EXPECT_FALSE(windows()->storePanel->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
    EXPECT_TRUE(windows()->startPanel->activeSelf());
}

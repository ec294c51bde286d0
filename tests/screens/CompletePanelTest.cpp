// The level-complete panel: the gift gauge it shows and the payout it fixes when it opens.
#include <gtest/gtest.h>

#include <string>

#include "PanelsTest.h"
#include "platform/i18n/Localization.h"
#include "screens/CompletePanel.h"

namespace {
// Each test begins with the complete panel open and the start panel hidden. The tests then change
// the GameMaster statics and show the panel again, because its figures are settled on showing.
class Complete : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        panels.start.panel->SetActive(false);
        windows->ShowCompletePanel();
        Frames(1);
    }
    CompletePanel* panel() { return panels.complete.script; }
    static std::string Money(int amount) { return GameMaster::GetDollarSign() + std::to_string(amount); }
};
}  // namespace

TEST_F(Complete, TheGiftGaugeReadsWholePercentsCutDownAndReadyOnceTheGiftIsDue) {
    struct {
        // The next gift needs 10 + 5 * giftCount steps. With one gift claimed that is 15, so 13
        // steps make 86.67 percent and read 86%, while the filler keeps the uncut 13 / 15.
        int giftCount, steps;  // gifts claimed before (10, 15, 20 … steps each), steps collected
        const char* text;
        float fill;
    } cases[] = {
        {0, 0, "0%", 0.0f},         {0, 7, "70%", 0.7f},        {1, 1, "6%", 1 / 15.0f},
        {1, 13, "86%", 13 / 15.0f}, {1, 14, "93%", 14 / 15.0f}, {2, 19, "95%", 0.95f},
        {3, 17, "68%", 0.68f},      {0, 10, "ready", 1.0f},     {6, 40, "ready", 1.0f},
    };
    for (const auto& c : cases) {
        GameMaster::giftCount = c.giftCount;
        GameMaster::giftBoxCount = c.steps;
        Reshow(panels.complete.panel);
        // The word in the table is a marker. The expected text comes from Localization, so the
        // check holds in whichever language is set.
        const std::string want = std::string(c.text) == "ready" ? Localization::Get("ready") : c.text;
        EXPECT_EQ(panel()->percentTxt->text, want) << c.steps << " of gift " << c.giftCount + 1;
        EXPECT_FLOAT_EQ(panel()->filler->fillAmount(), c.fill) << c.steps << " of gift " << c.giftCount + 1;
    }
}

TEST_F(Complete, AFindOneLevelPaysItsFlatThreeHundredAndFiftyWhateverTheLevelEarned) {
    struct {
        const char* name;
        bool findOne, tripled;
        // The coins that reach the balance, tripling included: 3 * 350 = 1050 and 3 * 1234 = 3702.
        // The panel shows both offers whichever is taken, so the checks divide or multiply by
        // three for the other.
        int paid;
    } cases[] = {
        {"find-one", true, false, 350},
        {"find-one tripled", true, true, 1050},
        {"main", false, false, 1234},
        {"main tripled", false, true, 3702},
    };
    for (const auto& c : cases) {
        windows->ShowCompletePanel();
        level->findOne = c.findOne;
        GameMaster::sessionCoin = 1234;
        GameMaster::coin = 100;
        Reshow(panels.complete.panel);
        EXPECT_EQ(panel()->monetTxt->text, Money(c.tripled ? c.paid / 3 : c.paid)) << c.name;
        EXPECT_EQ(panel()->x3Txt->text, Money(c.tripled ? c.paid : c.paid * 3)) << c.name;
        panel()->GetMoney(c.tripled);
        EXPECT_EQ(GameMaster::coin, 100 + c.paid) << c.name;
        EXPECT_EQ(GameMaster::sessionCoin, 0) << c.name;
        EXPECT_EQ(MustRead(kMain).coin, 100 + c.paid) << c.name;
        level->GoToMenu(false);
        Frames(1);
    }
}

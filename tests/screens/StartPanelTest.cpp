/*
 * Drives the start panel through the static progress fields of GameMaster and checks what it then
 * shows. A test writes the fields, calls Reshow so that the panel takes up the new values, and
 * compares captions, button state, gauge fill and pulse. Click presses a button, after which the
 * tests look at which objects are active and whether a level runs. The last test leaves the panel
 * aside and goes through the texts of both languages.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

#include "PanelsTest.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Image.h"
#include "screens/StartPanelScript.h"

using StartPanel = PanelsTest;

TEST_F(StartPanel, PlayCaptionAndLevelFollowTheSavedLevel) {
    StartPanelScript* s = panels.start.script;
    // The count picks the caption: 0 gives "Tap to play", and the 12 set further down gives "Tap
    // to continue".
    GameMaster::levelObjCount = 0;
    GameMaster::level = 7;
    Reshow(panels.start.panel);
    EXPECT_EQ(s->playTxt->text, "Tap to play");
    EXPECT_EQ(s->lvlTxt->text, "Level 7");

    GameMaster::levelObjCount = 12;
    Reshow(panels.start.panel);
    EXPECT_EQ(s->playTxt->text, "Tap to continue");
}

TEST_F(StartPanel, GiftButtonOpensOnlyAtAFullGauge) {
    StartPanelScript* s = panels.start.script;
    GameMaster::giftCount = 1;  // 15 steps
    // 15 boxes on a gauge of 15 steps fill it to 1 and open the button. One box less, set below,
    // gives 14/15, about 0.93, and must close it again.
    GameMaster::giftBoxCount = 15;
    Reshow(panels.start.panel);
    EXPECT_TRUE(s->giftBtn->interactable);
    EXPECT_EQ(s->boxCountTxt->text, "Get it!");
    EXPECT_FLOAT_EQ(s->filler->fillAmount(), 1.0f);

    GameMaster::giftBoxCount = 14;
    Reshow(panels.start.panel);
    EXPECT_FALSE(s->giftBtn->interactable);
    EXPECT_EQ(s->boxCountTxt->text, "14/15");
    EXPECT_FLOAT_EQ(s->filler->fillAmount(), 14.0f / 15.0f);
}

TEST_F(StartPanel, EveryGiftOwnedReadsComingSoonOverAnEmptyGauge) {
    StartPanelScript* s = panels.start.script;
    GameMaster::specialOwn = nrbf::List<int>{1, 0};
    GameMaster::giftCount = 2;
    // The gauge is made full on purpose. A full gauge alone would open the button, so this shows
    // that having no gift left to win comes first.
    GameMaster::giftBoxCount = controller->MaxGiftBoxCount();
    Reshow(panels.start.panel);
    EXPECT_FALSE(s->giftBtn->interactable);
    EXPECT_EQ(s->boxCountTxt->text, "Coming soon");
    EXPECT_FLOAT_EQ(s->filler->fillAmount(), 0.0f);
}

TEST_F(StartPanel, FullGiftButtonTakesThePlayerToTheStand) {
    GameMaster::giftBoxCount = controller->MaxGiftBoxCount();
    Reshow(panels.start.panel);
    // An ASSERT, because the checks below mean nothing if the press never reached the button.
    ASSERT_TRUE(Click(panels.start.gift));
    EXPECT_TRUE(standCamera->activeSelf());
    EXPECT_FALSE(mainCamera->activeSelf());
    EXPECT_FALSE(panels.start.panel->activeSelf());
}

// One row of the table below. open and pulses are separate because from level 6 on the button is
// open but stands still.
struct FindCase {
    int level;
    bool open;
    const char* caption;
    bool pulses;
};

class FindOneButton : public PanelsTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindOneButton, OpensFromLevelFiveAndPulsesOnlyThere) {
    const FindCase& c = GetParam();
    StartPanelScript* s = panels.start.script;
    // Shown first at the pulsing level, so a stale pulse would show on the other levels.
    GameMaster::level = 5;
    Reshow(panels.start.panel);
    Seconds(0.3);
    GameMaster::level = c.level;
    Reshow(panels.start.panel);
    EXPECT_EQ(s->findBtn->interactable, c.open);
    EXPECT_EQ(s->findCountTxt->text, c.caption);
    // Read before a frame has run: the reshow itself must put the scale back to 1, although the
    // 0.3 s at level 5 had moved it.
    EXPECT_EQ(s->findBtn->transform->localScale(), glm::vec3(1));
    Seconds(0.4);
    const float scale = s->findBtn->transform->localScale().x;
    if (c.pulses) {
        EXPECT_GT(scale, 1.01f);
        EXPECT_LE(scale, 1.1f);
        Seconds(0.8);  // half way back from the top of the swing: it ping-pongs
        EXPECT_LT(s->findBtn->transform->localScale().x, 1.09f);
        EXPECT_GT(s->findBtn->transform->localScale().x, 1.01f);
    } else {
        EXPECT_FLOAT_EQ(scale, 1.0f);
    }
}

// Levels 4 and 5 lie on either side of the unlock, 5 and 6 on either side of the end of the pulse.
// The level also makes the test's name, and gtest wants names to be unique, so a level may stand
// here once.
INSTANTIATE_TEST_SUITE_P(Levels, FindOneButton,
                         ::testing::Values(FindCase{1, false, "Unlocks at level 5", false},
                                           FindCase{4, false, "Unlocks at level 5", false},
                                           FindCase{5, true, "Find one", true},
                                           FindCase{6, true, "Find one", false},
                                           FindCase{30, true, "Find one", false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(StartPanel, FindOneButtonStartsAFindOneLevel) {
    GameMaster::level = 5;
    Reshow(panels.start.panel);
    ASSERT_TRUE(Click(panels.start.findOne));
    EXPECT_TRUE(level->findOne);
    EXPECT_TRUE(level->isGameStarted);
    EXPECT_FALSE(panels.start.panel->activeSelf());
}

TEST_F(StartPanel, MoneyTextFollowsEveryCoinChange) {
    // There is no Reshow here: the text has to change with the money itself, from 250 to 250 - 100
    // = 150.
    controller->AddMoney(250);
    EXPECT_EQ(panels.start.script->moneyTxt->text, "$250");
    controller->SpendMoney(100);
    EXPECT_EQ(panels.start.script->moneyTxt->text, "$150");
}

// The panels read these keys; a missing one would show the bare key to the player.
TEST(PanelTexts, EveryKeyHasATextInBothLanguages) {
    const char* keys[] = {"tapToContinue", "tapToPlay", "lvlNum",    "getIt",      "comingSoon",
                          "findOne",       "unlock",    "ready",     "moreSec",    "collect",
                          "levelComplete", "keyChest",  "bestPrize", "getKeys",    "noThanks",
                          "done",          "claim",     "continue",  "bonusLevel", "juiceLevel"};
    for (const char* culture : {"en", "zh-CHS"}) {
        // Stops at a language that does not load, as the key checks would then say nothing about
        // it.
        ASSERT_TRUE(Localization::LoadCulture(culture)) << culture;
        for (const char* key : keys) EXPECT_TRUE(Localization::Has(key)) << culture << ": " << key;
        // These texts take a number in place of {0}, as in "Level 7". A translation without the
        // mark would lose the number.
        for (const char* format : {"lvlNum", "unlock", "moreSec"})
            EXPECT_NE(Localization::Get(format).find("{0}"), std::string::npos) << culture << ": " << format;
    }
}

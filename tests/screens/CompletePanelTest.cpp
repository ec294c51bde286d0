/*
 * Checks the screen shown after a level and the gift stand. The level tests set the static coin
 * and gift counters first, open the panel so that it builds its texts from them, then click or
 * call the payout and compare coins, save file and window state. The stand tests fill the gift
 * gauge, show the stand through the controller and follow it until the stand camera is switched
 * off.
 */
#include <gtest/gtest.h>

#include "PanelsTest.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "screens/CompletePanel.h"

class LevelComplete : public PanelsTest {
protected:
    CompletePanel* panel() { return panels.complete.script; }
    void Open() { windows->ShowCompletePanel(); }
};

TEST_F(LevelComplete, PlainCollectPaysTheLevelsCoinsOnceAndMovesOn) {
    GameMaster::coin = 100;
    GameMaster::sessionCoin = 120;
    Open();
    // Both labels come from the session coins: 120 for the plain button and three times that, 360,
    // for the other. Collecting takes the coins from 100 to 220 and resets the session amount, so
    // the same level cannot pay twice.
    EXPECT_EQ(panel()->monetTxt->text, "$120");
    EXPECT_EQ(panel()->x3Txt->text, "$360");
    ASSERT_TRUE(Click(panels.complete.collect));
    EXPECT_EQ(GameMaster::coin, 220);
    EXPECT_EQ(GameMaster::sessionCoin, 0);
    const PlayerData saved = MustRead(kMain);
    EXPECT_EQ(saved.coin, 220);
    EXPECT_EQ(saved.sessionCoin, 0);
    EXPECT_FALSE(panels.complete.panel->activeSelf());
    EXPECT_FALSE(windows->isWindowOpen);
    EXPECT_EQ(Plays(sounds->moneySFX), 1);
    EXPECT_EQ(particles->moneyCamCount, 1);
}

TEST_F(LevelComplete, AFindOneLevelPaysItsFlatPrizeAndStillClearsTheSessionCoins) {
    level->findOne = true;
    level->findOneMoney = 350;
    GameMaster::sessionCoin = 75;
    Open();
    // On such a level the prize replaces the 75 coins collected and is not added to them: 350 is
    // shown and paid, and the 75 are dropped.
    EXPECT_EQ(panel()->payout(), 350);
    EXPECT_EQ(panel()->monetTxt->text, "$350");
    panel()->GetMoney(false);
    EXPECT_EQ(GameMaster::coin, 350);
    EXPECT_EQ(GameMaster::sessionCoin, 0);
}

TEST_F(LevelComplete, TheTripleButtonInATestBuildPaysThreeTimesThePlainAmount) {
    TestBuild(true);
    GameMaster::sessionCoin = 90;
    Open();
    Time::timeScale = 0;  // as during an ad
    ASSERT_TRUE(Click(panels.complete.triple));
    EXPECT_EQ(GameMaster::coin, 270);
    EXPECT_EQ(GameMaster::sessionCoin, 0);
    EXPECT_EQ(ads->modeString, "");
    // The reward has to set the time scale running again; left at the zero set above, the game
    // would stay frozen after the ad.
    EXPECT_EQ(Time::timeScale, 2.0f);
    EXPECT_FALSE(panels.complete.panel->activeSelf());
}

TEST_F(LevelComplete, WithoutAnAdTheTripleButtonChangesNothing) {
    GameMaster::sessionCoin = 90;
    Open();
    // The click only files the request. Coins, session coins and the panel stay as they were until
    // a reward arrives.
    ASSERT_TRUE(Click(panels.complete.triple));
    EXPECT_EQ(GameMaster::coin, 0);
    EXPECT_EQ(GameMaster::sessionCoin, 90);
    EXPECT_TRUE(panels.complete.panel->activeSelf());
    EXPECT_EQ(ads->modeString, "x3Money");  // pending until a reward or the next request
}

TEST_F(LevelComplete, GiftGaugeShowsAFlooredPercentageOrReady) {
    GameMaster::giftCount = 1;  // 15 steps
    GameMaster::giftBoxCount = 14;
    Open();
    EXPECT_TRUE(panel()->giftHolder->activeSelf());
    EXPECT_EQ(panel()->percentTxt->text, "93%");
    // 14 of 15 steps is 93.3 percent, and the text drops the fraction while the bar keeps the
    // exact ratio. At 15 of 15 the text changes to a word, so "100%" is not shown there.
    EXPECT_FLOAT_EQ(panel()->filler->fillAmount(), 14.0f / 15.0f);

    windows->CloseCompletePanel();
    GameMaster::giftBoxCount = 15;
    Open();
    EXPECT_EQ(panel()->percentTxt->text, "Ready!");
    EXPECT_FLOAT_EQ(panel()->filler->fillAmount(), 1.0f);

    windows->CloseCompletePanel();
    GameMaster::giftCount = 0;  // 10 steps
    // The number of steps depends on how many gifts were taken: with none it is 10, so a count of
    // 7 reads 70%.
    GameMaster::giftBoxCount = 7;
    Open();
    EXPECT_EQ(panel()->percentTxt->text, "70%");
}

TEST_F(LevelComplete, WithEveryGiftOwnedTheGaugeIsHidden) {
    GameMaster::specialOwn = nrbf::List<int>{0, 1};
    Open();
    EXPECT_FALSE(panel()->giftHolder->activeSelf());
}

TEST_F(LevelComplete, ControlsAreNamedForTheScene) {
    EXPECT_EQ(panels.complete.collect->gameObject->name, "CollectButton");
    EXPECT_EQ(panels.complete.triple->gameObject->name, "TripleButton");
}

using GiftStand = PanelsTest;

TEST_F(GiftStand, ClaimingInATestBuildPlaysTheShowAndEndsTheStand) {
    TestBuild(true);
    // The gauge is filled to its current maximum before the stand is shown.
    GameMaster::giftBoxCount = controller->MaxGiftBoxCount();
    GameMaster::currentSpecialIterator = 1;
    controller->ShowStand();
    ASSERT_TRUE(standCamera->activeSelf());
    ASSERT_TRUE(Click(standControls.claim));
    EXPECT_EQ(GameMaster::giftCount, 1);
    ASSERT_EQ(GameMaster::specialOwn.Count(), 1);
    EXPECT_EQ(GameMaster::specialOwn[0], 1);
    EXPECT_EQ(animator->currentState, "Collect");

    bool floor = false, boom = false, complete = false;
    // The particle effects play at different moments of the show, so each flag remembers that its
    // effect was seen in some frame. The limit of 400 frames ends the loop if the stand never
    // closes, and the camera check below then fails.
    for (int i = 0; i < 400 && standCamera->activeSelf(); ++i) {
        Frames(1);
        floor = floor || stand->floorParticle->isPlaying();
        boom = boom || stand->boomParticle->isPlaying();
        complete = complete || stand->completeParticle->isPlaying();
    }
    EXPECT_TRUE(floor);
    EXPECT_TRUE(boom);
    EXPECT_TRUE(complete);
    EXPECT_FALSE(standCamera->activeSelf());
    EXPECT_TRUE(mainCamera->activeSelf());
    EXPECT_EQ(GameMaster::giftBoxCount, 0);
    EXPECT_EQ(GameMaster::currentSpecialIterator, 0);  // the one gift left
}

TEST_F(GiftStand, ContinueEndsTheStandWithoutTheGift) {
    GameMaster::giftBoxCount = controller->MaxGiftBoxCount();
    controller->ShowStand();
    ASSERT_TRUE(standCamera->activeSelf());
    EXPECT_EQ(standControls.continueButton->gameObject->name, "ContinueButton");
    ASSERT_TRUE(Click(standControls.continueButton));
    EXPECT_FALSE(standCamera->activeSelf());
    EXPECT_EQ(GameMaster::specialOwn.Count(), 0);
    // Declining still empties the gauge, so the next gift has to be earned from zero although
    // nothing was added to the owned list.
    EXPECT_EQ(GameMaster::giftBoxCount, 0);
}

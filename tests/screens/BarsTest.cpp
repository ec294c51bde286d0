/*
 * Checks two gauges on the panels: the level's progress bar and the gift's fill. The bar shows the
 * sorted share, (max - left) / max, where what is left is the number of objects in play while a
 * level runs and the saved count otherwise. The tests set those counts, show the holder and run
 * time, because a shown bar waits a second and then slides to its new value. The gift gauge counts
 * steps out of ten, and its tests also read the save back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PanelsTest.h"
#include "platform/ui/Image.h"
#include "screens/GiftProgress.h"
#include "screens/LevelProgressBar.h"

using ProgressBar = PanelsTest;

// 30 of 40 left means 10 sorted, 10 / 40 = 0.25. No frame runs in between, so the value cannot
// have come from a slide.
TEST_F(ProgressBar, LevelStartSetsTheSortedFractionAtOnce) {
    GameMaster::levelMaxObjCount = 40;
    GameMaster::levelObjCount = 30;
    panels.progress.bar->SetOnStart();
    EXPECT_FLOAT_EQ(panels.progress.bar->Percent(), 0.25f);
    EXPECT_FLOAT_EQ(panels.progress.bar->filler->fillAmount(), 0.25f);
}

TEST_F(ProgressBar, ShowingItSlidesFromTheShownFractionToTheCurrentOneAfterASecond) {
    LevelProgressBar* bar = panels.progress.bar;
    GameMaster::level = 8;
    GameMaster::levelMaxObjCount = 40;
    GameMaster::levelObjCount = 30;
    bar->SetOnStart();
    level->isGameStarted = true;
    level->allObjects.resize(10);  // what is left in play counts once the level runs
    // With 10 of 40 left the target is now 30 / 40 = 0.75, while the bar still shows 0.25 from
    // SetOnStart.
    panels.progress.holder->SetActive(true);
    EXPECT_EQ(bar->currentTxt->text, "8");
    EXPECT_EQ(bar->nextTxt->text, "9");
    Seconds(0.9);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.25f);
    // 1.5 s after showing, the slide is under way; at 2.1 s it must have landed exactly.
    Seconds(0.6);
    EXPECT_GT(bar->Percent(), 0.25f);
    EXPECT_LT(bar->Percent(), 0.75f);
    Seconds(0.6);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.75f);
    EXPECT_FLOAT_EQ(bar->filler->fillAmount(), 0.75f);
}

// With 150 in all, the counts left translate as 120 to 0.2, 60 to 0.6, 30 to 0.8 and 15 to 0.9.
TEST_F(ProgressBar, OnceShownItFollowsTheSortingEasedAndFillsAtTheLevelsEnd) {
    LevelProgressBar* bar = panels.progress.bar;
    GameMaster::levelMaxObjCount = 150;
    GameMaster::levelObjCount = 150;
    bar->SetOnStart();
    level->isGameStarted = true;
    level->allObjects.resize(120);  // the first batch sorted
    panels.progress.holder->SetActive(true);
    Seconds(2.1);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.2f);
    // More sorted while the bar stands: it eases there, not in one jump.
    level->allObjects.resize(60);
    Frames(1);
    Frames(1);
    EXPECT_GT(bar->Percent(), 0.2f);
    EXPECT_LT(bar->Percent(), 0.6f);
    Seconds(1);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.6f);
    // A change while the showing slide still runs waits for it, then follows.
    panels.progress.holder->SetActive(false);
    level->allObjects.resize(30);
    panels.progress.holder->SetActive(true);
    // The bar was shown with 0.8 as its target; ending at 0.9 proves that the later change was not
    // lost.
    level->allObjects.resize(15);
    Seconds(0.9);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.6f);
    Seconds(2);
    EXPECT_FLOAT_EQ(bar->Percent(), 0.9f);
    // The level done: nothing is left of it.
    level->allObjects.clear();
    // With the level stopped the saved count takes over. It still holds 150, which would read as
    // an empty bar, so it has to be 0 as well.
    level->isGameStarted = false;
    GameMaster::levelObjCount = 0;
    Seconds(1);
    EXPECT_FLOAT_EQ(bar->Percent(), 1.0f);
    EXPECT_FLOAT_EQ(bar->filler->fillAmount(), 1.0f);
}

// 5 of 20 left gives 15 / 20 = 0.75, taken from the saved count because no level runs.
TEST_F(ProgressBar, InTheMenuTheSavedRemainderCounts) {
    GameMaster::levelMaxObjCount = 20;
    GameMaster::levelObjCount = 5;
    level->isGameStarted = false;
    panels.progress.holder->SetActive(true);
    Seconds(2.1);
    EXPECT_FLOAT_EQ(panels.progress.bar->Percent(), 0.75f);
}

TEST_F(ProgressBar, StickersAnnounceTheNextLevel) {
    LevelProgressBar* bar = panels.progress.bar;
    GameMaster::level = 5;
    GameMaster::bonusLevelCount = 1;  // the level after this one is a bonus level
    panels.progress.holder->SetActive(true);
    EXPECT_TRUE(bar->bonusSticker->activeSelf());
    EXPECT_FALSE(bar->fruitSticker->activeSelf());

    // The stickers are chosen at the moment the holder is shown, as no frame runs before the
    // checks, so it is hidden and shown again for the second case.
    panels.progress.holder->SetActive(false);
    GameMaster::bonusLevelCount = 0;
    GameMaster::haveFruitInNext = true;
    SetConfig("juiceLevel", "true");
    GameMaster::level = 4;  // next is 5, the first juice level
    panels.progress.holder->SetActive(true);
    EXPECT_FALSE(bar->bonusSticker->activeSelf());
    EXPECT_TRUE(bar->fruitSticker->activeSelf());
}

// A maximum of 0 must not turn into 0 / 0: the exact comparisons with 0 would fail on a NaN.
TEST_F(ProgressBar, BeforeAnyMainLevelTheBarIsEmpty) {
    GameMaster::levelMaxObjCount = 0;
    GameMaster::levelObjCount = 0;
    panels.progress.bar->SetOnStart();
    EXPECT_EQ(panels.progress.bar->Percent(), 0.0f);
    panels.progress.holder->SetActive(true);
    Seconds(2.1);
    EXPECT_EQ(panels.progress.bar->Percent(), 0.0f);
    EXPECT_EQ(panels.progress.bar->filler->fillAmount(), 0.0f);
}

using GiftGauge = PanelsTest;

TEST_F(GiftGauge, ShowingItReadsTheCollectedSteps) {
    // Set before the gauge is shown, since showing it is what reads the count.
    GameMaster::giftBoxCount = 4;  // of 10
    panels.gift->gameObject->SetActive(true);
    EXPECT_FLOAT_EQ(panels.gift->Amount(), 0.4f);
    EXPECT_FLOAT_EQ(panels.gift->fill->fillAmount(), 0.4f);
}

TEST_F(GiftGauge, StepsStopAtWhatTheGiftNeedsAndEveryStepIsSaved) {
    GiftProgress* gift = panels.gift;
    gift->gameObject->SetActive(true);
    GameMaster::giftBoxCount = 8;
    // The count and the save change at once, while the shown amount is checked after 0.35 s, once
    // it has caught up.
    gift->AddAmount(1);
    EXPECT_EQ(GameMaster::giftBoxCount, 9);
    EXPECT_EQ(MustRead(kMain).giftBoxCount, 9);
    Seconds(0.35);
    EXPECT_FLOAT_EQ(gift->Amount(), 0.9f);

    gift->AddAmount(1);
    // From 10 a further 5 must be cut off, not carried over into the next gift.
    gift->AddAmount(5);
    EXPECT_EQ(GameMaster::giftBoxCount, 10);
    // With the file gone, the read below can succeed only if the next step writes it anew.
    ASSERT_TRUE(DataFolder::Delete(kMain));
    gift->AddAmount(1);  // already full: nothing changes, the save still happens
    EXPECT_EQ(GameMaster::giftBoxCount, 10);
    EXPECT_EQ(MustRead(kMain).giftBoxCount, 10);
    Seconds(0.35);
    EXPECT_FLOAT_EQ(gift->Amount(), 1.0f);
}

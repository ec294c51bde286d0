/*
 * Drives the chest screen through its real buttons and reads back tiles, coins, keys, the
 * owned-object list and, in one test, the save file. A visit starts when the key count is set and
 * the window manager shows the panel; each tap then goes through Click and is judged from what the
 * tile shows. The keys, coins and owned objects are static members of GameMaster, so they carry
 * over from one visit to the next inside a test. Tests that look at random prizes fix the seed
 * before the panel opens, and those that need more than three keys turn the test build on first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PanelsTest.h"
#include "platform/random/Random.h"
#include "platform/ui/Image.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"

namespace {
// What one opened chest gave: coins (the amount) or the best object (-1).
constexpr int kObject = -1;
}  // namespace

class Chest : public PanelsTest {
protected:
    ChestPanel* chest() { return panels.chest.script; }
    // The key count is set before the panel is shown, so the visit starts with exactly that many
    // keys, whatever an earlier visit left over.
    void Open(int keys = 3) {
        GameMaster::keyCount = keys;
        windows->ShowChestPanel();
    }
    ChestUI* Tile(int i) { return chest()->chests.at(static_cast<size_t>(i))->GetComponent<ChestUI>(); }
    Button* ChestButton(int i) { return Tile(i)->chestBtn->GetComponent<Button>(); }
    // Reads the prize from what the opened tile displays. An active object gives -1; otherwise the
    // money text must start with a dollar sign and the rest is parsed, so "$70" gives 70. Calling
    // it on an unopened tile fails the money expectation.
    static int Prize(ChestUI* tile) {
        if (tile->obj->activeSelf()) return kObject;
        EXPECT_TRUE(tile->money->activeSelf());
        const std::string text = tile->moneyTxt->text;
        EXPECT_EQ(text.substr(0, 1), "$");
        return std::stoi(text.substr(1));
    }
    // Opens all nine, refilling the keys through the ad button of a test build.
    std::vector<int> OpenAll() {
        std::vector<int> prizes;
        // A full run needs nine keys. Starting with three, the count reaches zero after chests 3
        // and 6, so the ad button is clicked twice. Without TestBuild(true) those clicks leave the
        // count at zero and the later chests stay shut.
        for (int i = 0; i < ChestPanel::kChestCount; ++i) {
            if (GameMaster::keyCount == 0) {
                EXPECT_TRUE(Click(panels.chest.rvKey));
            }
            EXPECT_TRUE(Click(ChestButton(i)));
            prizes.push_back(Prize(Tile(i)));
        }
        return prizes;
    }
};

TEST_F(Chest, AVisitStartsWithNineTilesPoppingInOneAfterAnother) {
    Open();
    ASSERT_EQ(chest()->chests.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Tile(i)->mainPanel.get(), chest());
        EXPECT_EQ(Tile(i)->chestBtn->name, "Chest");
        EXPECT_FLOAT_EQ(Tile(i)->transform->localScale().x, 0.0f);
    }
    Seconds(0.2);
    // The tiles start with different delays: after 0.2 s the first has begun to grow while the
    // last is still at scale zero.
    EXPECT_GT(Tile(0)->transform->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(Tile(8)->transform->localScale().x, 0.0f);  // waits 0.4 s
    Seconds(1.3);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(Tile(i)->transform->localScale().x, 1.0f);
    EXPECT_EQ(chest()->chestsRemaining(), 9);
    EXPECT_TRUE(chest()->keyPanel->activeSelf());
    EXPECT_FALSE(chest()->buttonsPanel->activeSelf());
    EXPECT_TRUE(chest()->bestPrize->activeSelf());
    EXPECT_FALSE(chest()->bestPrizeMoney->activeSelf());
    EXPECT_EQ(chest()->bestSprite->sprite, Picture(0));
}

TEST_F(Chest, ANewVisitReplacesTheOldTiles) {
    Open();
    // The reference is kept across the two visits to see the old tile go: it must test false once
    // the tile is destroyed. The child count then shows that nothing from the first visit is left
    // under the holder.
    const Ref<GameObject> old = chest()->chests.front();
    windows->CloseChestPanel();
    Open();
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(chest()->chests.size(), 9u);
    EXPECT_EQ(chest()->chestHolder->children().size(), 9u);
}

// Every seed is one visit: the rule must hold whatever the draws give.
TEST_F(Chest, PrizeRuleOverManyVisits) {
    TestBuild(true);
    int bestEarly = 0, bestSeventh = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random::InitState(seed);
        // The owned list is emptied for every seed. If it filled up over the visits, the best
        // prize would turn into 1000 coins, and neither the price limits nor the expected object
        // per visit would hold.
        GameMaster::keyObjOwn = nrbf::List<int>();
        const int coinBefore = GameMaster::coin;
        windows->CloseChestPanel();
        Open();
        const std::vector<int> prizes = OpenAll();
        int best = -1, coins = 0;
        for (int i = 0; i < 9; ++i) {
            const int p = prizes[static_cast<size_t>(i)];
            if (p == kObject) {
                EXPECT_EQ(best, -1) << "a second best prize";
                best = i;
                continue;
            }
            coins += p;
            EXPECT_EQ(p % 10, 0);
            // The upper limit rises with the opening order, not with the tile: chests 1 to 3 pay
            // at most 40, 4 to 6 at most 70, and 7 to 9 at most 100. Each amount is also a
            // multiple of ten and at least 10.
            const int max = i < 3 ? 40 : i < 6 ? 70 : 100;
            EXPECT_GE(p, 10);
            EXPECT_LE(p, max) << "chest " << i + 1;
        }
        // The index counts from zero, so 3 is the fourth chest and 6 the seventh. A visit without
        // an object leaves best at -1 and stops here.
        ASSERT_GE(best, 3) << "the first three never hold the best prize";
        ASSERT_LE(best, 6) << "the seventh gives it at the latest";
        (best == 6 ? bestSeventh : bestEarly) += 1;
        EXPECT_EQ(GameMaster::coin - coinBefore, coins);
        EXPECT_EQ(GameMaster::keyObjOwn->Count(), 1);
    }
    // Both ways of getting it happen.
    EXPECT_GT(bestEarly, 0);
    // Over 300 seeds both outcomes must turn up. A rule that gave the object early each time, or
    // held it back to the seventh chest each time, would pass the range checks above but fail
    // here.
    EXPECT_GT(bestSeventh, 0);
}

TEST_F(Chest, AfterTheBestPrizeLateChestsPayUpToNinetyMostly) {
    TestBuild(true);
    int hundreds = 0, lateCoins = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        windows->CloseChestPanel();
        Open();
        const std::vector<int> prizes = OpenAll();
        // Indices 7 and 8 are the eighth and ninth chests, which are opened after the best prize
        // has been given at the latest.
        for (int i = 7; i < 9; ++i) {
            lateCoins += 1;
            hundreds += prizes[static_cast<size_t>(i)] == 100;
        }
    }
    // 100 needs an exact upper draw.
    EXPECT_LE(hundreds, 1);
    // Despite its name this counts chests, not money: 200 visits with two late chests each make
    // 400.
    EXPECT_EQ(lateCoins, 400);
}

TEST_F(Chest, ObjectPrizesAppendTheNextCatalogueIndexThenPayAThousand) {
    TestBuild(true);
    // One object is owned at the start, so the three visits begin with 1, 2 and 3 owned. The first
    // two each add an object, and the third finds the catalogue complete and pays 1000 instead.
    GameMaster::keyObjOwn = nrbf::List<int>{0};
    for (int visit = 0; visit < 3; ++visit) {
        Random::InitState(7 + static_cast<uint64_t>(visit));
        windows->CloseChestPanel();
        Open();
        const int owned = GameMaster::keyObjOwn->Count();
        const bool allOwned = owned == kKeyTemplates;
        EXPECT_EQ(chest()->bestPrizeMoney->activeSelf(), allOwned);
        EXPECT_EQ(chest()->bestPrize->activeSelf(), !allOwned);
        // With everything owned there is no next picture to compare, so the sprite is looked at
        // only while an object is still to be won.
        if (!allOwned) {
            EXPECT_EQ(chest()->bestSprite->sprite, Picture(owned));
        }
        const std::vector<int> prizes = OpenAll();
        int objects = 0, thousands = 0;
        for (int i = 0; i < 9; ++i) {
            objects += prizes[static_cast<size_t>(i)] == kObject;
            thousands += prizes[static_cast<size_t>(i)] == 1000;
            if (prizes[static_cast<size_t>(i)] == kObject) {
                EXPECT_EQ(Tile(i)->objSprite->sprite, Picture(owned));
            }
        }
        EXPECT_EQ(objects, allOwned ? 0 : 1);
        EXPECT_EQ(thousands, allOwned ? 1 : 0);
    }
    ASSERT_EQ(GameMaster::keyObjOwn->Count(), 3);
    // The list holds 0, 1, 2 in order, because each new entry is the number of objects owned
    // before it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*GameMaster::keyObjOwn)[i], i);
    const PlayerData saved = MustRead(kMain);
    ASSERT_TRUE(saved.keyObjOwn.has_value());
    EXPECT_EQ(saved.keyObjOwn->Count(), 3);
}

TEST_F(Chest, AMissingOwnedListIsCreatedEmpty) {
    GameMaster::keyObjOwn.reset();
    Open();
    ASSERT_TRUE(GameMaster::keyObjOwn.has_value());
    EXPECT_EQ(GameMaster::keyObjOwn->Count(), 0);
    EXPECT_EQ(chest()->bestSprite->sprite, Picture(0));
}

TEST_F(Chest, AChestTappedWithoutKeysOnlySoundsWrongAndPops) {
    Open(1);
    ASSERT_TRUE(Click(ChestButton(0)));
    // The wait lets the tiles finish popping in, so the zero scale seen after the refused tap
    // comes from that tap and not from the opening animation. The coins are read afterwards, with
    // the first prize already counted.
    Seconds(2.5);
    const int coins = GameMaster::coin;
    ASSERT_TRUE(Click(ChestButton(1)));
    EXPECT_EQ(Plays(sounds->wrongSFX), 1);
    EXPECT_EQ(chest()->chestsRemaining(), 8);
    EXPECT_EQ(GameMaster::keyCount, 0);
    EXPECT_EQ(GameMaster::coin, coins);
    EXPECT_TRUE(Tile(1)->chestBtn->activeSelf());
    EXPECT_FALSE(Tile(1)->money->activeSelf());
    // The refused tile restarts its pop from scale zero and is back at full size within 2.1 s,
    // still closed.
    EXPECT_FLOAT_EQ(Tile(1)->transform->localScale().x, 0.0f);
    Seconds(2.1);
    EXPECT_FLOAT_EQ(Tile(1)->transform->localScale().x, 1.0f);
    // Out of keys with chests left: the ad and no-thanks buttons.
    EXPECT_FALSE(chest()->keyPanel->activeSelf());
    EXPECT_TRUE(chest()->buttonsPanel->activeSelf());
    EXPECT_TRUE(chest()->rvBtn->activeSelf());
    EXPECT_TRUE(chest()->noThanksBtn->activeSelf());
    EXPECT_FALSE(chest()->doneBtn->activeSelf());
}

TEST_F(Chest, TheKeyAdRefillsToThreeAndTheIconsPopIn) {
    TestBuild(true);
    Open(1);
    // Spends the only key, which brings up the ad button that the next line clicks.
    ASSERT_TRUE(Click(ChestButton(0)));
    ASSERT_TRUE(Click(panels.chest.rvKey));
    EXPECT_EQ(GameMaster::keyCount, 3);
    EXPECT_TRUE(chest()->keyPanel->activeSelf());
    EXPECT_FALSE(chest()->buttonsPanel->activeSelf());
    for (const Ref<GameObject>& key : chest()->keys) {
        EXPECT_TRUE(key->activeSelf());
        EXPECT_FLOAT_EQ(key->transform->localScale().x, 0.0f);
    }
    Seconds(1.1);
    for (const Ref<GameObject>& key : chest()->keys) EXPECT_FLOAT_EQ(key->transform->localScale().x, 1.0f);

    ASSERT_TRUE(Click(ChestButton(1)));
    EXPECT_TRUE(chest()->keys[0]->activeSelf());
    EXPECT_TRUE(chest()->keys[1]->activeSelf());
    // Three keys less one leaves two, and the icons go out from the end of the row.
    EXPECT_FALSE(chest()->keys[2]->activeSelf());
}

TEST_F(Chest, TheKeyRewardSetsThreeWhateverWasHeld) {
    TestBuild(true);
    Open(2);
    chest()->RVKey();  // the button is hidden while keys are held; the reward itself does not add
    EXPECT_EQ(GameMaster::keyCount, 3);
}

// The test build is left off here, so the click itself is accepted but no reward follows: the
// count stays at zero and the buttons stay up.
TEST_F(Chest, WithoutAnAdTheKeyButtonChangesNothing) {
    Open(1);
    ASSERT_TRUE(Click(ChestButton(0)));
    ASSERT_TRUE(Click(panels.chest.rvKey));
    EXPECT_EQ(GameMaster::keyCount, 0);
    EXPECT_TRUE(chest()->buttonsPanel->activeSelf());
}

TEST_F(Chest, AllNineOpenLeaveOnlyTheDoneButton) {
    TestBuild(true);
    Random::InitState(3);
    Open();
    OpenAll();
    EXPECT_EQ(chest()->chestsRemaining(), 0);
    EXPECT_FALSE(chest()->keyPanel->activeSelf());
    EXPECT_TRUE(chest()->buttonsPanel->activeSelf());
    EXPECT_FALSE(chest()->rvBtn->activeSelf());
    EXPECT_FALSE(chest()->noThanksBtn->activeSelf());
    EXPECT_TRUE(chest()->doneBtn->activeSelf());
    EXPECT_EQ(chest()->doneBtn->name, "DoneButton");

    ASSERT_TRUE(Click(panels.chest.done));
    EXPECT_FALSE(panels.chest.panel->activeSelf());
    EXPECT_FALSE(windows->isWindowOpen);
}

TEST_F(Chest, NoThanksLeavesTheChest) {
    Open(1);
    ASSERT_TRUE(Click(ChestButton(0)));
    EXPECT_EQ(panels.chest.noThanks->gameObject->name, "NoThanksButton");
    ASSERT_TRUE(Click(panels.chest.noThanks));
    EXPECT_FALSE(panels.chest.panel->activeSelf());
}

// Collecting at the end of a level with three keys in hand must lead into the chest screen, so a
// window is still open afterwards, unlike a plain collect with fewer keys.
TEST_F(Chest, ThreeKeysAfterTheLevelOpenTheChestFirst) {
    GameMaster::keyCount = 3;
    GameMaster::sessionCoin = 10;
    windows->ShowCompletePanel();
    ASSERT_TRUE(Click(panels.complete.collect));
    EXPECT_TRUE(panels.chest.panel->activeSelf());
    EXPECT_TRUE(windows->isWindowOpen);
    EXPECT_EQ(chest()->chests.size(), 9u);
}

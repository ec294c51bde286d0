// The key chest's prizes as a player meets them: visits of nine chests opened through their tiles, the
// keys refilled as the ad does, the coins read from the balance. The odds are checked over a few hundred
// seeded visits with bounds of about three standard deviations, so a changed chance or range shows.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "PanelsTest.h"
#include "platform/random/Random.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"

namespace {
// A prize that is a key-chest object rather than coins.
constexpr int kObject = -1;
constexpr int kVisits = 300;

class Chest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        Random::InitState(29);
        panels.start.panel->SetActive(false);
        windows->ShowChestPanel();
        Frames(1);
    }
    ChestPanel* chest() { return panels.chest.script; }
    ChestUI* Tile(int i) { return chest()->chests[static_cast<size_t>(i)]->GetComponent<ChestUI>(); }
    static int Owned() { return GameMaster::keyObjOwn ? GameMaster::keyObjOwn->Count() : 0; }

    // A new visit, every chest opened in order; the keys come back as the ad brings them. Each chest's
    // prize: the coins it paid, or kObject.
    std::vector<int> Visit() {
        Reshow(panels.chest.panel);
        Frames(1);
        std::vector<int> prizes;
        for (int i = 0; i < ChestPanel::kChestCount; ++i) {
            if (GameMaster::keyCount == 0) GameMaster::keyCount = 3;
            const int coins = GameMaster::coin;
            const int owned = Owned();
            Tile(i)->OpenChest();
            prizes.push_back(Owned() > owned ? kObject : GameMaster::coin - coins);
        }
        return prizes;
    }
};

// How often each value came, as a share of all.
std::map<int, double> Shares(const std::vector<int>& values) {
    std::map<int, double> out;
    for (int v : values) out[v] += 1.0 / static_cast<double>(values.size());
    return out;
}
}  // namespace

TEST_F(Chest, TheBestPrizeComesOncePerVisitFromTheFourthChestOnWithOneChanceInFiveEachAndSurelyBySeven) {
    std::vector<int> bestAt(ChestPanel::kChestCount, 0);
    std::vector<int> first, middle, late;  // the coin prizes of chests 1-3, 4-6 and 7-9
    for (int v = 0; v < kVisits; ++v) {
        GameMaster::keyObjOwn = nrbf::List<int>();  // an object to win on every visit
        const std::vector<int> prizes = Visit();
        int best = 0;
        for (int i = 0; i < ChestPanel::kChestCount; ++i) {
            const int p = prizes[static_cast<size_t>(i)];
            if (p == kObject) {
                ++best;
                ++bestAt[static_cast<size_t>(i)];
            } else {
                (i < 3 ? first : i < 6 ? middle : late).push_back(p);
            }
        }
        ASSERT_EQ(best, 1) << "visit " << v;
    }
    // Chance 0.2 at the 4th, then 0.8 x 0.2 and 0.8² x 0.2; what is left, 0.512, at the 7th.
    const int expected[] = {0, 0, 0, 60, 48, 38, 154, 0, 0};
    const int bound[] = {0, 0, 0, 21, 19, 18, 26, 0, 0};
    for (int i = 0; i < ChestPanel::kChestCount; ++i) {
        EXPECT_GE(bestAt[static_cast<size_t>(i)], expected[i] - bound[i]) << "chest " << i + 1;
        EXPECT_LE(bestAt[static_cast<size_t>(i)], expected[i] + bound[i]) << "chest " << i + 1;
    }

    // 10 x round(1 … 4): the ends have half the room of the middle values.
    const std::map<int, double> wantFirst = {{10, 1 / 6.0}, {20, 1 / 3.0}, {30, 1 / 3.0}, {40, 1 / 6.0}};
    // 10 x round(1 … 7).
    std::map<int, double> wantMiddle = {{10, 1 / 12.0}, {70, 1 / 12.0}};
    for (int c = 20; c <= 60; c += 10) wantMiddle[c] = 1 / 6.0;
    // 10 x floor(1 … 10): nine values alike; 100 only on the exact upper end.
    std::map<int, double> wantLate;
    for (int c = 10; c <= 90; c += 10) wantLate[c] = 1 / 9.0;
    const struct {
        const char* chests;
        const std::vector<int>& coins;
        const std::map<int, double>& want;
    } groups[] = {{"1-3", first, wantFirst}, {"4-6", middle, wantMiddle}, {"7-9", late, wantLate}};
    for (const auto& g : groups) {
        ASSERT_GT(g.coins.size(), 500u) << g.chests;
        for (const auto& [coins, share] : Shares(g.coins))
            EXPECT_TRUE(g.want.count(coins)) << g.chests << " paid " << coins;
        const std::map<int, double> got = Shares(g.coins);
        for (const auto& [coins, share] : g.want) {
            const double seen = got.count(coins) ? got.at(coins) : 0.0;
            EXPECT_NEAR(seen, share, 0.045) << g.chests << ": " << coins << " coins";
        }
    }
}

TEST_F(Chest, EachObjectPrizeIsTheNextOfTheCatalogueAndOnceAllAreOwnedTheBestPrizePaysAThousand) {
    GameMaster::keyObjOwn = nrbf::List<int>();
    for (int visit = 0; visit < kKeyTemplates; ++visit) {
        const std::vector<int> prizes = Visit();
        ASSERT_EQ(Owned(), visit + 1);
        EXPECT_EQ((*GameMaster::keyObjOwn)[visit], visit);
        int tile = 0;
        while (prizes[static_cast<size_t>(tile)] != kObject) ++tile;
        EXPECT_EQ(Tile(tile)->objSprite->sprite, Picture(visit)) << "visit " << visit;
        EXPECT_TRUE(Tile(tile)->obj->activeSelf());
        // Kept in the save at once.
        const PlayerData saved = MustRead(kMain);
        ASSERT_TRUE(saved.keyObjOwn.has_value());
        EXPECT_EQ(saved.keyObjOwn->Count(), visit + 1);
    }
    const std::vector<int> prizes = Visit();
    EXPECT_TRUE(chest()->bestPrizeMoney->activeSelf());
    EXPECT_FALSE(chest()->bestPrize->activeSelf());
    EXPECT_EQ(Owned(), kKeyTemplates);
    int thousands = 0;
    for (int p : prizes) thousands += p == 1000;
    EXPECT_EQ(thousands, 1);
}

TEST_F(Chest, NoThanksAndDoneLeaveTheChestForWhatComesNext) {
    struct {
        const char* name;
        int open;
    } cases[] = {{"no thanks", 3}, {"done", 9}};
    for (const auto& c : cases) {
        level->inMenu = false;  // the chest follows a level
        windows->ShowChestPanel();
        Reshow(panels.chest.panel);
        Frames(1);
        for (int i = 0; i < c.open; ++i) {
            if (GameMaster::keyCount == 0) GameMaster::keyCount = 3;
            Tile(i)->OpenChest();
        }
        Button* leave = c.open == 9 ? panels.chest.done : panels.chest.noThanks;
        ASSERT_TRUE(leave->gameObject->activeInHierarchy()) << c.name;
        ASSERT_TRUE(Click(leave)) << c.name;
        Frames(1);
        EXPECT_FALSE(panels.chest.panel->activeSelf()) << c.name;
        EXPECT_FALSE(windows->isWindowOpen) << c.name;
        // No gift is ready and no keys are left: the next level is under way.
        EXPECT_TRUE(level->isGameStarted) << c.name;
        level->GoToMenu(false);
        Frames(1);
    }
}

// Coins paid fly to the money chip: the payout's Collect, a chest's coins, the daily set's reward and the
// flying coin's, in the real game scene. The money is the player's (and saved) before the first coin
// leaves; the chip starts at the balance before, counts up coin by coin and ends at the balance; a flight
// cut short lands everything at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "content/ButtonNames.h"
#include "fx/CoinFlight.h"
#include "fx/NumberTicker.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/ChestPanel.h"
#include "screens/ChestUI.h"
#include "screens/DailyTasks.h"
#include "services/RewardRouting.h"
#include "state/GameSceneTest.h"

namespace {
class CoinFlightTest : public GameSceneTest {
protected:
    void SetUp() override {
        Configure({{"dailyTask", "true"}, {"keyChest", "true"}});
        // No gift to claim, so the payout leads straight to the next level.
        LoadGameScene(0);
        flight = CoinFlight::_Instance.get();
        ASSERT_NE(flight, nullptr);
        GameMaster::coin = kBefore;
    }

    // The money as the chip's words read it (the text the ticker counts toward).
    long long Counter() const {
        std::string head, tail;
        long long value = -1;
        if (!NumberTicker::Split(flight->counter->text, head, value, tail)) return -1;
        return value;
    }
    // What the chip shows on screen, once its ticker has rolled there.
    std::string Shown() const {
        const Transform* shown = flight->counter->transform->Find("Shown");
        return shown ? shown->gameObject->GetComponent<Text>()->text : "";
    }
    int CoinsInTheAir() const {
        int n = 0;
        for (const auto& coin : flight->coins) n += coin->gameObject->activeSelf() ? 1 : 0;
        return n;
    }

    // Pays `amount` through one of the game's own payments.
    void Pay(const std::string& how, int amount) {
        if (how == "payout") {
            // At the end of a level played from the menu.
            if (level()->inMenu) level()->StartTheGame();
            GameMaster::sessionCoin = amount;
            windows()->CloseStartPanel();
            windows()->ShowCompletePanel();
            Frames(1);
            ClickAt("LevelCompletePanel/" + std::string(content::buttonName::kCollect));
        } else if (how == "chest") {
            GameMaster::keyCount = 3;
            windows()->ShowChestPanel();
            Frames(1);
            auto* chest = windows()->keyPanel->GetComponent<ChestPanel>();
            chest->chests[0]->GetComponent<ChestUI>()->GetReward(RewardModel::money, amount);
        } else if (how == "flying coin") {
            // The flying coin's reward, granted for its ad during play.
            if (level()->inMenu) level()->StartTheGame();
            Frames(1);
            ASSERT_EQ(RewardRouting::Grant("fly_coin"), RewardRouting::Result::Paid);
        } else {
            // Every task of the set done (a set due for renewal is renewed by the first check).
            DailyTasks* daily = GameController::Daily();
            for (int tries = 0; tries < 2 && !daily->isTodayDone; ++tries) {
                for (int i = 0; i < GameMaster::tasks.Count(); ++i) {
                    TaskObject task = GameMaster::tasks[i];
                    task.currentCount = task.maxCount;
                    GameMaster::tasks.Set(i, task);
                }
                daily->CheckIsDone();
            }
            ASSERT_TRUE(daily->isTodayDone);
            GameMaster::taskCollected = false;
            // The daily panel opens during a level.
            if (!level()->isGameStarted) level()->StartTheGame();
            for (int i = 0; i < 600 && !level()->isGameStarted; ++i) Frames(1);
            windows()->ShowDailyPanel();
            Frames(1);
            ClickAt("DailyPanel/Card/Buttons/" + std::string(content::buttonName::kCollect));
        }
    }

    static constexpr int kBefore = 1250;
    CoinFlight* flight = nullptr;
};

TEST_F(CoinFlightTest, PaidCoinsAreHeldAtOnceAndTheChipCountsThemInAsTheyLand) {
    struct {
        const char* how;
        int amount;
    } cases[] = {{"payout", 825}, {"chest", 30}, {"daily", 300}, {"flying coin", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        GameMaster::coin = kBefore;
        Pay(c.how, c.amount);
        // Held and saved before any coin has moved.
        EXPECT_EQ(GameMaster::coin, kBefore + c.amount);
        EXPECT_EQ(MustRead(kMain).coin, kBefore + c.amount);
        ASSERT_TRUE(flight->flying());
        EXPECT_TRUE(flight->chip->activeInHierarchy());
        EXPECT_EQ(Counter(), kBefore);

        // Up coin by coin, never past the balance, to the balance once the last has landed.
        std::vector<long long> steps{Counter()};
        int frames = 0;
        bool coinsSeen = false;
        for (; flight->flying() && frames < 600; ++frames) {
            Frames(1);
            coinsSeen = coinsSeen || CoinsInTheAir() > 0;
            if (Counter() != steps.back()) {
                EXPECT_GT(Counter(), steps.back());
                steps.push_back(Counter());
            }
        }
        EXPECT_FALSE(flight->flying()) << "the coins never all landed";
        EXPECT_TRUE(coinsSeen);
        EXPECT_GE(steps.size(), 4u) << "three coins at least, each adding its part";
        EXPECT_EQ(steps.back(), kBefore + c.amount);
        EXPECT_EQ(flight->shown(), kBefore + c.amount);
        EXPECT_EQ(CoinsInTheAir(), 0);
        // The chip's own number rolls to the same words, then the chip goes.
        Frames(60);
        EXPECT_EQ(Shown(), GameMaster::GetDollarSign() + std::to_string(kBefore + c.amount));
        for (int i = 0; i < 600 && flight->chip->activeSelf(); ++i) Frames(1);
        EXPECT_FALSE(flight->chip->activeSelf());
        EXPECT_EQ(GameMaster::coin, kBefore + c.amount);
        windows()->CloseChestPanel();
        windows()->CloseDailyPanel();
    }
}

TEST_F(CoinFlightTest, TheChipStandsClearOfWhatThePayoutLeadsTo) {
    struct {
        const char* next;
        int keys;
        bool findOne;
    } cases[] = {{"the next level", 0, false}, {"the key chest", 3, false}, {"the menu", 0, true}};
    auto top = [](const Transform* t) {
        const auto c = static_cast<const RectTransform*>(t)->GetWorldCorners();
        return std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    auto bottom = [](const Transform* t) {
        const auto c = static_cast<const RectTransform*>(t)->GetWorldCorners();
        return std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        GameMaster::keyCount = c.keys;
        level()->findOne = c.findOne;
        Pay("payout", 500);
        Frames(1);
        ASSERT_TRUE(flight->flying());
        const Transform* chip = flight->chip->transform;
        if (c.keys == 3) {
            // Over the chest's dim the chip stands on the top bar, above the chest's title.
            ASSERT_TRUE(windows()->keyPanel->activeInHierarchy());
            EXPECT_NEAR(glm::distance(chip->position(), flight->barSpot->position()), 0, 0.01f);
        } else if (c.findOne) {
            // Over the menu's own money.
            ASSERT_TRUE(windows()->startPanel->activeInHierarchy());
            EXPECT_NEAR(glm::distance(chip->position(), flight->menuSpot->position()), 0, 0.01f);
        } else {
            // Under the live top bar, not over its buttons.
            EXPECT_LE(top(chip), bottom(windows()->topBarInGame->transform) + 0.01f);
        }
        flight->Finish();
        windows()->CloseChestPanel();
        level()->GoToMenu(false);
        Frames(1);
    }
}

TEST_F(CoinFlightTest, AFlightCutShortLandsEveryCoinAtOnceAndTheMoneyWasNeverWaitingForIt) {
    struct {
        const char* cut;
        std::function<void()> doIt;
        long long paid;  // in all, the payout's 825 and what the cut pays
    } cases[] = {
        {"by the next payment", [this] { Pay("chest", 40); }, 825 + 40},
        {"by its layer hidden", [this] { windows()->coinFlight->SetActive(false); }, 825},
        {"by the scene going", [this] { world().Destroy(windows()->coinFlight.get()); }, 825},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        GameMaster::coin = kBefore;
        Pay("payout", 825);
        Frames(6);
        ASSERT_TRUE(flight->flying());
        ASSERT_LT(Counter(), kBefore + 825);
        c.doIt();
        Frames(1);
        EXPECT_EQ(GameMaster::coin, kBefore + c.paid);
        EXPECT_EQ(MustRead(kMain).coin, kBefore + c.paid);
        if (std::string(c.cut) == "by the scene going") {
            EXPECT_EQ(CoinFlight::_Instance.get(), nullptr);
            continue;
        }
        if (std::string(c.cut) == "by its layer hidden") {
            EXPECT_FALSE(flight->flying());
            EXPECT_EQ(CoinsInTheAir(), 0);
            EXPECT_EQ(Counter(), kBefore + c.paid);
            windows()->coinFlight->SetActive(true);
            EXPECT_FALSE(flight->chip->activeSelf());
            continue;
        }
        // The payout's coins are in: the chest's fly on from there.
        EXPECT_GE(Counter(), kBefore + 825);
        for (int i = 0; i < 600 && flight->flying(); ++i) Frames(1);
        EXPECT_EQ(Counter(), kBefore + c.paid);
        windows()->CloseChestPanel();
        for (int i = 0; i < 600 && flight->chip->activeSelf(); ++i) Frames(1);
    }
}
}  // namespace

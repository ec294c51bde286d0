// The autoplay bot in a test build of the real game: it takes the power-ups offered to it and taps the
// flying rewards, through scripted input only, and still finishes the level.
//
// The whole run of the binary over ten levels takes about a minute; it is tried only when asked:
// QUORVEL_LONG_BOT=1 test_powerups --gtest_filter='*TenLevels*'
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "level/BoxScript.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "powerups/PowerUpManager.h"
#include "state/GameSceneTest.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

class BotPowerUps : public GameSceneTest {};

TEST_F(BotPowerUps, TakesEachOfferedPowerUpTapsFlyingRewardsAndFinishesTheLevel) {
    Random::InitState(4);
    GameMaster::level = 4;
    StartGameMaster();
    // A test build: rewards come without an ad, and one is always ready. Flying rewards come often.
    Configure({{"delayBetweenFlies", "6"}, {"keyChest", "false"}});
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene("Game_Invert");
    std::vector<std::string> lines;
    AutoplayBot bot([&](const std::string& line) { lines.push_back(line); });
    engine->SetInputHook([&] {
        bot.Tick();
        Input::BeginFrame();
        EventSystem::ProcessInput();
    });
    Frames(2);
    level()->StartTheGame();
    PowerUpManager* manager = PowerUpManager::_Instance.get();
    ASSERT_NE(manager, nullptr);

    // Each offer in turn, as the offer clock would bring it: the magnet, the bomb, the helper hand.
    auto offer = [&](const char* name) {
        for (const auto& p : manager->powerups)
            if (p && p->name == name) p->SetActive(true);
    };
    Ref<ObjScript> magnet;
    const double start = Time::timeAsDouble;
    struct Step {
        double at;
        const char* button;
        bool done = false;
    };
    Step steps[] = {{16, "MagnetButton"}, {36, "BombButton"}, {52, "HelperButton"}};
    while (Count(lines, "main level 4 ") == 0 && Time::timeAsDouble - start < 400) {
        Frames(30);
        for (Step& s : steps)
            if (!s.done && Time::timeAsDouble - start >= s.at && level()->isGameStarted) {
                offer(s.button);
                s.done = true;
            }
        for (const auto& o : level()->addedObjects)
            if (o && o->objName == Models::Magnet) magnet = o;
    }
    engine->SetInputHook(nullptr);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    EXPECT_EQ(Count(lines, "power-up magnet in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "power-up bomb in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "power-up helper hand in main level 4 at "), 1) << all;
    EXPECT_GE(Count(lines, "flying reward fly_coin in main level 4 at "), 1) << all;
    EXPECT_EQ(Count(lines, "main level 4 objects "), 1) << "the level ended:\n" << all;
    EXPECT_TRUE(magnet.identity()) << "the magnet came out of the pipe";
    if (magnet) {
        EXPECT_EQ(magnet->gameObject->tag, "none") << "the bot dropped the magnet into a box";
    }
}

// Each offer and flying reward of the real level screen is the topmost control where it shows, so a
// finger or the mouse on it taps it and not what lies around or behind it.
TEST_F(BotPowerUps, InTheLevelScreenEveryOfferAndFlyingRewardTakesItsOwnTap) {
    LoadGameScene(0, 4);
    level()->StartTheGame();
    Frames(2);
    PowerUpManager* manager = PowerUpManager::_Instance.get();
    std::vector<GameObject*> controls;
    for (const auto& p : manager->powerups) controls.push_back(p.get());
    controls.push_back(manager->flyCoin.get());
    controls.push_back(manager->flyKey.get());
    ASSERT_EQ(controls.size(), 5u);
    for (GameObject* go : controls) {
        go->SetActive(true);
        Seconds(1.5);  // a flying reward has popped up
        const auto corners = go->GetComponent<Graphic>()->ScreenCorners();
        const glm::vec2 centre = (corners[0] + corners[2]) * 0.5f;
        const auto hits = EventSystem::RaycastAll(centre);
        ASSERT_FALSE(hits.empty()) << go->name;
        EXPECT_EQ(EventSystem::ButtonFor(hits.front()), go->GetComponent<Button>()) << go->name;
        go->SetActive(false);
    }
}

// quorvel --headless --fast --autoplay --test-build --levels 10 --seed 4, as the issue asks for it.
TEST(BotPowerUpsBinary, TenLevelsOfATestBuildUseEveryPowerUpAndAFlyingReward) {
    if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    if (!std::getenv("QUORVEL_LONG_BOT")) GTEST_SKIP() << "set QUORVEL_LONG_BOT=1 for this minute-long run";
    TempDir data;
    const QuorvelRun run = QuorvelRun::Of(
        "--headless --fast --autoplay --test-build --levels 10 --seed 4 --data-dir '" + data.path() + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = QuorvelRun::Lines(run.out);
    const std::string& all = run.out;
    int levels = 0;
    for (const auto& l : lines)
        levels += l.find(" level ") != std::string::npos && l.find(" objects ") != std::string::npos;
    EXPECT_EQ(levels, 10) << all;
    EXPECT_GE(Count(lines, "power-up magnet "), 1) << all;
    EXPECT_GE(Count(lines, "power-up bomb "), 1) << all;
    EXPECT_GE(Count(lines, "power-up helper hand "), 1) << all;
    EXPECT_GE(Count(lines, "flying reward "), 1) << all;
}
}  // namespace

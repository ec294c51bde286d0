// The autoplay bot plays whole levels of the real game scene in-process, through scripted input only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "level/BoxScript.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "state/GameSceneTest.h"

namespace {
class BotLevelsTest : public GameSceneTest {
protected:
    struct Outcome {
        std::vector<std::string> lines;
        std::string stuck;  // what was left when the level did not end
    };

    // Plays main level `n` from its start, as the bot plays it, until its report line or `maxSeconds`.
    Outcome Play(int n, uint64_t seed, double maxSeconds, int objects = 0) {
        Random::InitState(seed);
        GameMaster::level = n;
        GameMaster::levelObjCount = objects;  // a level in progress keeps its count
        StartGameMaster();
        content::RegisterGameScenes(engine->scenes());
        engine->scenes().LoadScene("Game_Invert");
        Outcome out;
        AutoplayBot bot([&](const std::string& line) { out.lines.push_back(line); });
        engine->SetInputHook([&] {
            bot.Tick();
            Input::BeginFrame();
        });
        Frames(2);
        // Level 1 starts by itself; later ones open on the start panel, whose play control the panels bring.
        if (n != 1) level()->StartTheGame();
        const double start = Time::timeAsDouble;
        while (out.lines.empty() && Time::timeAsDouble - start < maxSeconds) Frames(60);
        if (out.lines.empty()) out.stuck = Describe();
        engine->SetInputHook(nullptr);
        return out;
    }

    std::string Describe() {
        std::string s;
        char line[200];
        for (const auto& o : level()->allObjects) {
            if (!o) continue;
            const glm::vec3 p = o->transform->position();
            auto* rb = o->gameObject->GetComponent<Rigidbody>();
            std::snprintf(line, sizeof line, "%s tag %s at (%.2f, %.2f, %.2f)%s\n",
                          ModelsName(o->objName).data(), o->gameObject->tag.c_str(), p.x, p.y, p.z,
                          rb && rb->isKinematic ? " kinematic" : "");
            s += line;
        }
        for (const auto& b : level()->boxes)
            if (b) {
                std::snprintf(line, sizeof line, "box %s %d/%d%s\n", ModelsName(b->model).data(),
                              b->currentCount, b->maxCount, b->isDone ? " done" : "");
                s += line;
            }
        return s;
    }
};

struct LevelRun {
    int level;
    uint64_t seed;
};

class BotFinishesLevelTest : public BotLevelsTest, public ::testing::WithParamInterface<LevelRun> {};

TEST_P(BotFinishesLevelTest, LevelEndsWithItsReportLine) {
    const LevelRun r = GetParam();
    const Outcome o = Play(r.level, r.seed, 900);
    ASSERT_EQ(o.lines.size(), 1u) << "level " << r.level << " seed " << r.seed << " did not end; left:\n"
                                  << o.stuck;
    const std::string prefix = "main level " + std::to_string(r.level) + " objects ";
    EXPECT_EQ(o.lines[0].rfind(prefix, 0), 0u) << o.lines[0];
    EXPECT_NE(o.lines[0].find(" coins "), std::string::npos) << "the panel showed the payout: " << o.lines[0];
    EXPECT_EQ(GameMaster::level, r.level + 1);
}

// One seed of each size of level, and a big one of 100 to 169 objects.
INSTANTIATE_TEST_SUITE_P(Levels, BotFinishesLevelTest,
                         ::testing::Values(LevelRun{1, 1}, LevelRun{2, 3}, LevelRun{3, 5}, LevelRun{4, 5},
                                           LevelRun{5, 5}, LevelRun{6, 2}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Seed" +
                                    std::to_string(info.param.seed);
                         });

// For trying many seeds by hand: BOT_LEVEL=6 BOT_SEED=17 [BOT_OBJECTS=169] test_app
// --gtest_filter='*ChosenLevel*'
TEST_F(BotLevelsTest, ChosenLevelFromTheEnvironment) {
    const char* levelText = std::getenv("BOT_LEVEL");
    if (!levelText) GTEST_SKIP() << "set BOT_LEVEL (and BOT_SEED) to play one level";
    const char* seedText = std::getenv("BOT_SEED");
    const int n = std::atoi(levelText);
    const uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 1;
    const char* objectsText = std::getenv("BOT_OBJECTS");
    const Outcome o = Play(n, seed, 900, objectsText ? std::atoi(objectsText) : 0);
    for (const auto& line : o.lines) std::printf("%s\n", line.c_str());
    EXPECT_FALSE(o.lines.empty()) << "level " << n << " seed " << seed << " did not end; left:\n" << o.stuck;
}
}  // namespace

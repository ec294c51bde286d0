// A bomb in the largest level of the real game: whatever it throws comes back into the play area, so the
// level can still be finished. Two seeds in the suite; QUORVEL_BOMB_SEEDS=N test_powerups
// --gtest_filter='*ManySeeds*' tries seeds 1 to N.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/PlayArea.h"
#include "level/LevelSceneTest.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "powerups/BombScript.h"
#include "powerups/PowerUpManager.h"

namespace {
constexpr int kLargestLevel = 169;
// Long enough for anything thrown onto the shelf or against the ceiling to have come back.
constexpr double kSettleSeconds = 10;

bool InPlayArea(glm::vec3 p) {
    constexpr float kMargin = 0.2f;  // one pressed against a wall
    return std::fabs(p.x) <= content::kAreaHalfWidth + kMargin &&
           std::fabs(p.z) <= content::kAreaHalfDepth + kMargin && p.y > -1.0f && p.y < 12.5f;
}

class BombBlast : public LevelSceneTest {
protected:
    // What is still outside the area long after the blast, one line per object.
    std::string BlastAndSettle(uint64_t seed) {
        FreshStart();
        LoadGame(7, {}, seed);
        GameMaster::levelObjCount = kLargestLevel;
        level()->StartTheGame();
        PourUntilBoxes(40);
        if (level()->allObjects.size() != kLargestLevel)
            return "the pour left " + std::to_string(level()->allObjects.size());
        // A magnet lies on the pile too, as one poured in earlier would: the blast throws it with the rest.
        GameObject* magnet = PowerUpManager::_Instance->magnet.Instantiate(level()->objHolder.get());
        magnet->transform->SetPosition({0, 6, 0});
        level()->addedObjects.emplace_back(magnet->GetComponent<ObjScript>());
        ScriptedInput::KeyPress(KeyCode::B);
        if (RunUntil([&] { return world().FindObjectOfType<BombScript>() != nullptr; }, 4) >= 4)
            return "no bomb";
        if (RunUntil([&] { return world().FindObjectOfType<BombScript>() == nullptr; }, 6) >= 6)
            return "no blast";
        Seconds(kSettleSeconds);
        std::string out;
        std::vector<Ref<ObjScript>> listed = level()->allObjects;
        for (const auto& o : level()->addedObjects)
            if (o && o->gameObject->CompareTag("obj")) listed.push_back(o);  // not one a box took
        for (const auto& o : listed) {
            if (!o || InPlayArea(o->transform->position())) continue;
            const glm::vec3 p = o->transform->position();
            char line[160];
            std::snprintf(line, sizeof line, "%s at (%.1f, %.1f, %.1f)\n", ModelsName(o->objName).data(), p.x,
                          p.y, p.z);
            out += line;
        }
        return out;
    }
};

class BombBlastSeeds : public BombBlast, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(BombBlastSeeds, EverythingThrownComesBackIntoThePlayArea) {
    EXPECT_EQ(BlastAndSettle(GetParam()), "") << "left outside";
}

INSTANTIATE_TEST_SUITE_P(Seeds, BombBlastSeeds, ::testing::Values(1, 2));

TEST_F(BombBlast, ManySeedsFromTheEnvironment) {
    const char* more = std::getenv("QUORVEL_BOMB_SEEDS");
    if (!more) GTEST_SKIP() << "set QUORVEL_BOMB_SEEDS to try seeds 1 to N";
    const int seeds = std::max(1, std::atoi(more));
    for (int seed = 1; seed <= seeds; ++seed)
        EXPECT_EQ(BlastAndSettle(static_cast<uint64_t>(seed)), "") << "seed " << seed << " left outside";
}
}  // namespace

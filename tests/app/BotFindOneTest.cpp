// The bot takes every second find-one level offered, the seed saying whether the first: from the menu's
// find control, or at a main level's start through pause and home. It looks for the target among the
// decoys and reports the level as found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotSceneTest.h"

namespace {
struct FindOneCase {
    uint64_t seed;
    std::vector<std::string> starts;  // the report lines, by their start
};

class BotFindOneTest : public BotSceneTest, public ::testing::WithParamInterface<FindOneCase> {};

TEST_P(BotFindOneTest, TakesEverySecondOfferAndFindsTheTarget) {
    const FindOneCase& c = GetParam();
    // The authored length of a find-one level, and of a bonus level in case one comes.
    Configure({{"findOneTime", "20"}, {"bonusTime", "30"}});
    LoadWithBot(5, 3, c.seed);
    // The level lines; a test build's power-up lines come between them.
    const auto levels = [&] {
        std::vector<std::string> out;
        for (const std::string& line : lines)
            for (const char* mode : {"main level ", "bonus level ", "juice level ", "findone level "})
                if (line.rfind(mode, 0) == 0) out.push_back(line);
        return out;
    };
    const double start = Time::timeAsDouble;
    while (levels().size() < c.starts.size() && Time::timeAsDouble - start < 900) Frames(60);
    const std::vector<std::string> got = levels();
    ASSERT_EQ(got.size(), c.starts.size()) << "seed " << c.seed;
    for (size_t i = 0; i < got.size(); ++i) {
        const std::string& line = got[i];
        EXPECT_EQ(line.rfind(c.starts[i], 0), 0u) << line;
        if (c.starts[i].rfind("findone", 0) == 0) {
            EXPECT_NE(line.find(" coins 350 found"), std::string::npos) << line;
        } else {
            EXPECT_EQ(line.find(" found"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(bot->failedLevels(), 0);
}

// Seed 1 takes the first offer, in the menu of level 5, then plays level 5 itself; seed 2 leaves it,
// plays level 5, and takes the second at level 6's start.
INSTANTIATE_TEST_SUITE_P(
    Seeds, BotFindOneTest,
    ::testing::Values(FindOneCase{1, {"findone level 5 objects ", "main level 5 objects "}},
                      FindOneCase{2, {"main level 5 objects ", "findone level 6 objects "}}),
    [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });
}  // namespace

// The soak tool as CI runs it: the bot plays, and the recording of a level that gets stuck or is slow for
// its kind is kept, ready for --replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/SoakWatch.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SoakTool, TheLevelsSlowerThanThreeMediansOfTheirKindAreKept) {
    const struct {
        const char* what;
        std::vector<SoakWatch::Level> levels;
        std::vector<size_t> slow;
    } cases[] = {
        {"none", {}, {}},
        {"one level is its own median", {{"main", 1, 500}}, {}},
        {"three times is not more", {{"main", 1, 10}, {"main", 2, 10}, {"main", 3, 30}}, {}},
        {"over three times", {{"main", 1, 10}, {"main", 2, 10}, {"main", 3, 31}}, {2}},
        {"each kind by its own median",
         {{"main", 1, 10},
          {"bonus", 4, 60},
          {"main", 2, 12},
          {"bonus", 6, 61},
          {"main", 3, 11},
          {"main", 5, 40}},
         {5}},
        {"an even count takes the middle two",
         {{"juice", 1, 10}, {"juice", 2, 20}, {"juice", 3, 30}, {"juice", 4, 76}},
         {3}},
        {"no time at all is never slow", {{"main", 1, 0}, {"main", 2, 0}, {"main", 3, 0}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SoakWatch::SlowLevels(c.levels), c.slow);
    }
}

class SoakBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUORVEL_BINARY")) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }
    TempDir dir;
};

TEST_F(SoakBinaryTest, AStuckLevelEndsTheRunAndItsRecordingReplays) {
    const std::string kept = dir / "kept";
    const QuorvelRun soak =
        QuorvelRun::Of("--headless --fast --autoplay --levels 2 --seed 1 --data-dir '" + dir / "data" +
                       "' --record-failures '" + kept + "' --stuck-after 8");
    EXPECT_EQ(soak.status, 1);
    EXPECT_NE(
        soak.err.find("quorvel: no level finished in 8.0 s of game time (main level 1 was being played)\n"),
        std::string::npos)
        << soak.err;
    ASSERT_EQ(Files(kept), std::vector<std::string>{"001-main-level-1-stuck.qvrec"});
    EXPECT_NE(soak.out.find("kept " + kept + "/001-main-level-1-stuck.qvrec: "), std::string::npos)
        << soak.out;

    const QuorvelRun replay = QuorvelRun::Of("--replay '" + kept + "/001-main-level-1-stuck.qvrec'");
    EXPECT_EQ(replay.status, 0) << replay.err;
    const std::string end = QuorvelRun::Line(replay.out, "end frame ");
    EXPECT_NE(end.find(" time 8.00 hash "), std::string::npos) << replay.out;
    EXPECT_EQ(QuorvelRun::Hash(end).size(), 16u) << replay.out;
}

TEST_F(SoakBinaryTest, ASoakOfLevelsThatEndInTheirTimeKeepsNothing) {
    const std::string kept = dir / "kept";
    const QuorvelRun soak = QuorvelRun::Of("--headless --fast --autoplay --levels 2 --seed 1 --data-dir '" +
                                           dir / "data" + "' --record-failures '" + kept + "'");
    EXPECT_EQ(soak.status, 0) << soak.err;
    EXPECT_TRUE(Files(kept).empty());
    EXPECT_EQ(soak.out.find("kept "), std::string::npos) << soak.out;
}
}  // namespace

// quorvel's advertising settings and its analytics tool as a user meets them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
// A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
// search in the caller.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class AdsBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("QUORVEL_BINARY") || !std::getenv("QUORVEL_ASSETS"))
            GTEST_SKIP() << "QUORVEL_BINARY or QUORVEL_ASSETS is not set";
        // Held for the whole test because a test may point QUORVEL_ASSETS at a folder of its own;
        // TearDown puts this value back.
        assets = std::getenv("QUORVEL_ASSETS");
        // The debug log stays off stderr, so only quorvel's own messages are there.
        setenv("QUORVEL_QUIET_LOG", "1", 1);
    }
    void TearDown() override {
        unsetenv("QUORVEL_QUIET_LOG");
        // TearDown runs after a skipped SetUp too. There assets is still empty, and writing it
        // back would set the variable to an empty path.
        if (!assets.empty()) setenv("QUORVEL_ASSETS", assets.c_str(), 1);
    }
    std::string assets;
    TempDir data;
};
}  // namespace

TEST_F(AdsBinaryTest, ABadAdsValueIsNamedInOneLineAndTheGameRunsOnItsDefaults) {
    // Two settings in one argument: fill=2 is out of range and must be refused, while latency=0.2
    // beside it must still take effect.
    const QuorvelRun r = QuorvelRun::Of(
        "--headless --fast --seconds 2 --seed 1 --ads fill=2,latency=0.2 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quorvel: --ads: fill takes a number from 0 to 1 (got \"2\"); keeping fill as it was\n");
    // The closing comma is part of the match, so a latency of 0.25 would not pass for 0.2.
    EXPECT_NE(ReadAll(data / "quorvel.log").find("Advertising stand-in: enabled=true,fill=1,latency=0.2,"),
              std::string::npos);
}

TEST_F(AdsBinaryTest, AnAdsFileThatCannotBeReadLeavesTheBuiltInSettings) {
    // The authored assets with a damaged ads.json in place of the real one.
    TempDir damaged;
    // ads.json must not be linked: the write below would follow the link and truncate the real
    // file.
    for (const auto& entry : std::filesystem::directory_iterator(assets))
        if (entry.path().filename() != "ads.json")
            std::filesystem::create_symlink(entry.path(), damaged / entry.path().filename().string());
    // The unnamed stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the game starts.
    std::ofstream(damaged / "ads.json") << "{ \"fill\": 1,";
    setenv("QUORVEL_ASSETS", damaged.path().c_str(), 1);
    const QuorvelRun r =
        QuorvelRun::Of("--headless --fast --seconds 2 --seed 1 --data-dir '" + data.path() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind from position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(r.err.rfind("quorvel: assets/ads.json cannot be read: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("; using the built-in advertising settings\n"), std::string::npos) << r.err;
    // The first line break being the last character means one line. With an empty err both sides
    // would be npos and agree; the prefix check above rules that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST_F(AdsBinaryTest, HelpListsTheAdsSettings) {
    const QuorvelRun r = QuorvelRun::Of("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--ads"), std::string::npos);
    EXPECT_NE(r.out.find("fill, latency, error, duration, verify"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("analytics"), std::string::npos);
}

TEST_F(AdsBinaryTest, TheAnalyticsToolCountsEachEventOfASession) {
    // Four lines, of which three are events: lvl_Complete twice and AllRewardsCount once. The
    // plain text line is left out of the counts and reported on stderr, with the status still 0.
    std::ofstream(data / "analytics.jsonl")
        << R"({"time":"t","name":"lvl_Complete","params":{"number":"1"},"gameTime":1})"
           "\n"
        << R"({"time":"t","name":"AllRewardsCount","params":{},"gameTime":2})"
           "\n"
        << "not json\n"
        << R"({"time":"t","name":"lvl_Complete","params":{"number":"2"},"gameTime":3})"
           "\n";
    const QuorvelRun r = QuorvelRun::Of("analytics '" + data.path() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    // The names are padded to the longest, AllRewardsCount with 15 characters, plus two spaces.
    EXPECT_EQ(r.out, data.path() +
                         "/analytics.jsonl: 3 events of 2 kinds\n"
                         "  lvl_Complete     2\n"
                         "  AllRewardsCount  1\n");
    EXPECT_EQ(r.err, "quorvel analytics: 1 line is not an event and was left out\n");

    // The older file a full one became is counted first; a line past the longest event is skipped unread.
    std::ofstream(data / "analytics.jsonl.1")
        << R"({"time":"t","name":"AllRewardsCount","params":{},"gameTime":0})"
           "\n"
        << R"({"time":"t","name":")" << std::string(1 << 20, 'x') << R"(","params":{},"gameTime":0})"
        << "\n";
    const QuorvelRun both = QuorvelRun::Of("analytics '" + data.path() + "'");
    EXPECT_EQ(both.status, 0) << both.err;
    // The older file adds one AllRewardsCount, so 3 + 1 = 4 events and both kinds stand at 2.
    EXPECT_EQ(both.out, data.path() + "/analytics.jsonl and its older " + data.path() +
                            "/analytics.jsonl.1: 4 events of 2 kinds\n"
                            "  AllRewardsCount  2\n"
                            "  lvl_Complete     2\n");
    // One unreadable line from each file, which also brings out the plural wording.
    EXPECT_EQ(both.err, "quorvel analytics: 2 lines are not an event and were left out\n");

    // Unlike a bad line, a folder that does not exist fails the whole command.
    const QuorvelRun missing = QuorvelRun::Of("analytics '" + data.path() + "/nothing-here'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
}

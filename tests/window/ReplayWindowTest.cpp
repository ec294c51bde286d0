// Sessions played in a window, recorded and replayed: a real-time session replays without a window to the
// same hash, and a replay shows the frame of a moment of the session as the player saw it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Hash(const std::string& out, const char* line) {
    return QuorvelRun::Hash(QuorvelRun::Line(out, line));
}

class ReplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }
    TempDir dir;
};

TEST_F(ReplayWindowTest, ARealTimeWindowSessionReplaysHeadlessToTheSameHash) {
    const std::string file = dir / "window.qvrec";
    // Frame times and the device clock as the machine gives them, the bot's touches through the window.
    const QuorvelRun live =
        QuorvelRun::InWindow("--window 270x480 --autoplay --seconds 12 --seed 5 --data-dir '" + dir / "d" +
                             "' --record '" + file + "'");
    ASSERT_EQ(live.status, 0) << live.err;
    const std::string recorded = Hash(live.out, "recorded");
    ASSERT_FALSE(recorded.empty()) << live.out;
    const QuorvelRun replay = QuorvelRun::Of("--replay '" + file + "'");
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(Hash(replay.out, "end frame"), recorded) << replay.out;
}

TEST_F(ReplayWindowTest, AReplayShowsTheFrameOfAMomentAsThePlayerSawIt) {
    const std::string file = dir / "shot.qvrec";
    const std::string seen = dir / "seen.png", replayed = dir / "replayed.png";
    const QuorvelRun live =
        QuorvelRun::InWindow("--window 270x480 --autoplay --seed 5 --screenshot '" + seen +
                             "' --at 14 --data-dir '" + dir / "d" + "' --record '" + file + "'");
    ASSERT_EQ(live.status, 0) << live.err;
    // The window takes the recorded size by itself.
    const QuorvelRun replay =
        QuorvelRun::InWindow("--replay '" + file + "' --until 14 --screenshot '" + replayed + "'");
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string a = Bytes(seen), b = Bytes(replayed);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the replayed frame differs from the one the session showed";
    EXPECT_EQ(Hash(replay.out, "end frame"), Hash(live.out, "recorded")) << replay.out;
}
}  // namespace

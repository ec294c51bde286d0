// The soak tool as CI runs it: the bot plays, and the recording of a level that fails, gets stuck or is
// slow for its kind is kept, ready for --replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/run/GameApp.h"
#include "app/session/SoakWatch.h"
#include "level/LevelController.h"
#include "platform/core/World.h"
#include "platform/files/Assets.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/loop/Engine.h"
#include "platform/time/DeviceClock.h"
#include "services/ABTestData.h"
#include "state/GameMaster.h"
#include "state/PlayerData.h"
#include "state/PlayerDataFile.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"
#include "support/UiTaps.h"

namespace {
// Returns the names in sorted order, because a directory is read in no fixed order and the tests
// compare whole lists. The error code keeps a folder that does not exist from throwing: the loop
// then runs zero times and the list is empty.
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The expected results are zero-based positions in the list given, not level numbers: {5} is the
// sixth entry, main level 5. That case also shows why kinds are kept apart. The main levels 10,
// 11, 12 and 40 have a median of 11.5, so 40 is over 34.5; pooled with the bonus times the median
// would be 26 and nothing would pass 78. For the even count, 10, 20, 30 and 76 give a median of
// 25, and 76 is just over 75.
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
        // A skip raised in SetUp keeps the test's body from running, so no test here starts a run
        // without a binary.
        if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    }
    TempDir dir;
};

// Same seed and level count as the soak below that keeps nothing; the short limit of 8 seconds is
// what makes this one fail.
TEST_F(SoakBinaryTest, AStuckLevelEndsTheRunAndItsRecordingReplays) {
    const std::string kept = dir / "kept";
    // The slash binds tighter than the plus, so the folder's path is formed first and then joined
    // to the text. The single quotes are for the shell.
    const QuorvelRun soak =
        QuorvelRun::Of("--headless --fast --autoplay --levels 2 --seed 1 --data-dir '" + dir / "data" +
                       "' --record-failures '" + kept + "' --stuck-after 8");
    EXPECT_EQ(soak.status, 1);
    EXPECT_NE(
        soak.err.find("quorvel: no level ended in 8.0 s of game time (main level 1 was being played)\n"),
        std::string::npos)
        << soak.err;
    // The name is built from a running number, the kind, the level and the reason. The check is
    // fatal because the replay below opens this very file.
    ASSERT_EQ(Files(kept), std::vector<std::string>{"001-main-level-1-stuck.qvrec"});
    EXPECT_NE(soak.out.find("kept " + kept + "/001-main-level-1-stuck.qvrec: "), std::string::npos)
        << soak.out;

    const QuorvelRun replay = QuorvelRun::Of("--replay '" + kept + "/001-main-level-1-stuck.qvrec'");
    EXPECT_EQ(replay.status, 0) << replay.err;
    const std::string end = QuorvelRun::Line(replay.out, "end frame ");
    // The recording ends where the limit stopped the live run, at 8 seconds of game time.
    EXPECT_NE(end.find(" time 8.00 hash "), std::string::npos) << replay.out;
    EXPECT_EQ(QuorvelRun::Hash(end).size(), 16u) << replay.out;
}

TEST_F(SoakBinaryTest, ASoakOfLevelsThatEndInTheirTimeKeepsNothing) {
    const std::string kept = dir / "kept";
    const QuorvelRun soak = QuorvelRun::Of("--headless --fast --autoplay --levels 2 --seed 1 --data-dir '" +
                                           dir / "data" + "' --record-failures '" + kept + "'");
    EXPECT_EQ(soak.status, 0) << soak.err;
    // Holds whether the run left the folder empty or never made it.
    EXPECT_TRUE(Files(kept).empty());
    EXPECT_EQ(soak.out.find("kept "), std::string::npos) << soak.out;
}

// The shipped assets, with a table of configuration keys that lets a search last half a second.
std::string AssetsWithAShortSearch(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // Everything but the configuration is linked, so the shipped file stays as it is. A link with
    // a relative target is resolved from its own folder, so the root has to be absolute; the
    // folder must also be fresh, since linking over an existing name throws.
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Root()))
        if (entry.path().filename() != "config.json")
            std::filesystem::create_symlink(entry.path(), folder + "/" + entry.path().filename().string());
    std::ifstream in(Assets::Path("config.json"));
    nlohmann::json config = nlohmann::json::parse(in);
    // The row is taken by reference so that the lowered minimum lands in the table written out
    // below.
    for (auto& row : config["androidElements"])
        if (row["key"] == "findOneTime") row["min"] = 0.5;
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(folder + "/config.json") << config.dump(2);
    return folder;
}

// A find-one level whose time runs out fails: the soak keeps its recording, numbered among the levels
// ended, and plays on. The player has reached level 5, where the search opens, and the configuration cache
// gives a search half a second (which the authored table, copied for the test, allows); a finger taps the
// search control on the start panel, through the input a replay gives again, and the bot plays the rest.
TEST_F(SoakBinaryTest, AFailedLevelIsKeptAndPlayOnGoes) {
    const std::string data = dir / "data", kept = dir / "kept";
    std::filesystem::create_directories(data);
    PlayerData player;
    player.level = 5;
    player.lastSaveDate = DateTime::Now();
    // The save and the configuration cache have to be in the data folder before the game runs on
    // it.
    ASSERT_TRUE(DataFolder::WriteAtomicToPath(data + "/Quorvel.dat", PlayerDataFile::Serialize(player)));
    nrbf::Dictionary<std::string, std::string> config;
    config.Set("findOneTime", "0.5");
    ASSERT_TRUE(DataFolder::WriteAtomicToPath(data + "/ABTest.dat", ABTestData::ToBytes("", false, config)));
    const std::string assets = AssetsWithAShortSearch(dir / "assets");
    Assets::SetRoot(assets);

    // This session plays inside the test's own process, where GameMaster's static values outlast a
    // single test.
    GameMaster::RestoreStartValues();
    AppOptions o;
    o.headless = o.fast = o.autoplay = true;
    o.seed = 2;
    o.levels = 1;
    o.dataDir = data;
    o.recordFailures = kept;
    GameApp app(o);
    bool searched = false;
    glm::vec2 tapAt{0};
    app.SetInputScript([&] {
        // A tap takes two calls of the script: one puts the finger down and remembers where, the
        // next lifts it at the same point. A zero position means no finger is down, and the
        // exchange clears it while passing the old one on.
        if (tapAt != glm::vec2(0)) {
            ScriptedInput::PointerUp(std::exchange(tapAt, glm::vec2(0)));
            return;
        }
        const LevelController* lc = LevelController::_Instance.get();
        // The control is looked for only while a level exists that has not started, and only until
        // it has been tapped once.
        if (searched || !lc || lc->isGameStarted) return;
        for (const Button* b : Engine::Current().world().FindObjectsOfType<Button>())
            if (b->gameObject->name == "FindOneButton" && b->interactable &&
                b->gameObject->activeInHierarchy()) {
                tapAt = CentreOf(*b);
                ScriptedInput::PointerDown(tapAt);
                searched = true;
            }
    });
    testing::internal::CaptureStdout();
    const int status = app.Run();
    const std::string out = testing::internal::GetCapturedStdout();
    // Put back before the first fatal check after the run, which would otherwise return with the
    // test's assets still set for later tests.
    Assets::SetRoot("");

    // A failed level does not fail the run, unlike a stuck one, which exits with 1.
    EXPECT_EQ(status, 0) << out;
    ASSERT_TRUE(searched);
    const std::string failed = QuorvelRun::Line(out, "findone level 5 objects ");
    EXPECT_NE(failed.find(" failed"), std::string::npos) << out;
    ASSERT_EQ(Files(kept), std::vector<std::string>{"001-findone-level-5-failed.qvrec"}) << out;
    EXPECT_NE(out.find("kept " + kept + "/001-findone-level-5-failed.qvrec: findone level 5 failed after "),
              std::string::npos)
        << out;
    // The bot left for the menu and played the main level after it, to its end.
    EXPECT_NE(out.find("main level 5 objects "), std::string::npos) << out;

    // The replay is a separate process that does not see the root set above, so it gets the same
    // altered assets through its environment.
    const QuorvelRun replay = QuorvelRun::Of("--replay '" + kept + "/001-findone-level-5-failed.qvrec'",
                                             "QUORVEL_ASSETS='" + assets + "'");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(QuorvelRun::Hash(QuorvelRun::Line(replay.out, "end frame ")).size(), 16u) << replay.out;
}
}  // namespace

/*
 * Exercises start-up in three ways: scenes loaded through the engine, a GameMaster started by hand
 * on prepared save files, and the built binary run as a child process. The in-process tests work
 * on the fixture's engine and data folder, and step time in fixed frames. The binary test has no
 * fixture, so it makes its own folder and afterwards points DataFolder at what the child left
 * there.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StateTest.h"
#include "content/GameScenes.h"
#include "level/LevelController.h"
#include "platform/core/SceneManager.h"
#include "platform/nrbf/Graph.h"
#include "platform/nrbf/Writer.h"
#include "state/GameController.h"
#include "support/QuorvelRun.h"

using Startup = StateTest;

TEST_F(Startup, LoadingWaitsThreeSecondsThenTheGameSceneTakesOverAndGameMasterSurvives) {
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene(0);
    Frames(1);
    ASSERT_EQ(engine->scenes().activeSceneName(), "Loading");
    GameMaster* gm = GameMaster::_Instance.get();
    ASSERT_NE(gm, nullptr);
    // The fixture's folder started empty, so both files were written during this first frame or
    // the load before it.
    EXPECT_TRUE(DataFolder::Exists(kMain));
    EXPECT_TRUE(DataFolder::Exists(kBackup));

    // With the first frame this comes to about 2.92 s, just short of the switch; the next 0.3 s
    // carries it past three.
    Seconds(2.9);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Loading");
    Seconds(0.3);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Game_Invert");
    EXPECT_EQ(GameMaster::_Instance.get(), gm);
    EXPECT_TRUE(GameController::_Instance);
    EXPECT_TRUE(LevelController::_Instance);
    EXPECT_EQ(world().Find("Loading"), nullptr);
}

TEST_F(Startup, LoadingTheFirstSceneAgainKeepsOneGameMaster) {
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene(0);
    // Long enough to leave the loading scene, so the second load starts from the game scene with a
    // GameMaster already alive.
    Seconds(3.5);
    GameMaster* gm = GameMaster::_Instance.get();
    engine->scenes().LoadScene(0);
    Frames(2);
    EXPECT_EQ(GameMaster::_Instance.get(), gm);
    EXPECT_EQ(world().FindObjectsOfType<GameMaster>().size(), 1u);
}

// A file written before keyObjOwn and VIPOwn existed: the root class simply lacks the two members.
TEST_F(Startup, AFileWithoutTheNewerListsLoadsWithBothAbsent) {
    // The main record is 2.4 hours old with 64 coins and the backup 20 days old with 1, so the
    // coin check below also tells which file was loaded.
    PlayerData old = RecordFrom(0.1, 64, 3);
    old.specialOwn = nrbf::List<int>{2};
    nrbf::Graph graph = PlayerDataFile::ToGraph(old);
    auto& root = std::get<nrbf::ClassNode>(graph[graph.root]);
    // The class description is shared and const, so a copy is edited and swapped in afterwards.
    nrbf::ClassInfo info = *root.info;
    for (const char* gone : {"keyObjOwn", "VIPOwn"}) {
        // Names, types and values are parallel lists, so one index is erased from all three. It is
        // looked up afresh on each pass because the first erase shifts whatever follows it.
        const int i = info.IndexOf(gone);
        ASSERT_GE(i, 0) << gone;
        info.memberNames.erase(info.memberNames.begin() + i);
        info.memberTypes.erase(info.memberTypes.begin() + i);
        root.values.erase(root.values.begin() + i);
    }
    root.info = std::make_shared<const nrbf::ClassInfo>(std::move(info));
    ASSERT_TRUE(DataFolder::WriteAtomic(kMain, nrbf::Write(graph)));
    WriteRecord(kBackup, RecordFrom(20, 1, 1));

    StartGameMaster();
    EXPECT_EQ(GameMaster::coin, 64);
    EXPECT_EQ(GameMaster::specialOwn, nrbf::List<int>{2});
    EXPECT_FALSE(GameMaster::keyObjOwn.has_value());
    EXPECT_FALSE(GameMaster::VIPOwn.has_value());
    // Saved again, they stay absent rather than turning into made-up lists.
    GameMaster::_Instance->Save();
    const PlayerData again = MustRead(kMain);
    EXPECT_FALSE(again.keyObjOwn.has_value());
    EXPECT_FALSE(again.VIPOwn.has_value());
}

// The shipped binary on an empty data folder: through the loading scene into the game, both files left.
TEST(StartupBinary, FiveHeadlessSecondsLeaveBothSaveFiles) {
    if (QuorvelRun::Binary().empty()) GTEST_SKIP() << "QUORVEL_BINARY is not set";
    TempDir dir;
    const std::string data = dir / "data";
    const QuorvelRun run = QuorvelRun::Of("--headless --seconds 5 --data-dir '" + data + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    DataFolder::SetPath(data);
    for (const char* name : {"/Quorvel.dat", "/QuorvelBackup.dat"}) {
        auto bytes = DataFolder::Read(name);
        ASSERT_TRUE(bytes) << name;
        auto record = PlayerDataFile::Deserialize(*bytes);
        ASSERT_TRUE(record) << name << ": " << record.error();
        EXPECT_EQ(record->level, 1);
        // The maintainer's tool reads what the game wrote.
        const QuorvelRun dump = QuorvelRun::Of("save dump '" + data + name + "'");
        EXPECT_EQ(dump.status, 0) << dump.err;
        const std::string& json = dump.out;
        // The comma in the searched text makes the match exact: level 10 would not pass for level
        // 1.
        EXPECT_NE(json.find("\"level\": 1,"), std::string::npos) << name;
    }
}

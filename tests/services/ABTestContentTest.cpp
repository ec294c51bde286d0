/*
 * Checks the configuration client as the game's own content builds it: the shipped values, the
 * rule of each key, the launch options and its life across scene loads. Build creates the object
 * between BeginBuild and EndBuild and returns the script after its start-up. The data folder is a
 * temporary directory, so the values seen come from the content and not from a cache left
 * elsewhere.
 */
#include "content/ABTestContent.h"
#include "content/GameScenes.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "services/ABTest_Script.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {
class ABTestContentTest : public EngineTest {
protected:
    // The folder has to be set before a Build, since the script looks for its cache there at
    // start-up. dir is a member and so already exists when this body runs.
    ABTestContentTest() { DataFolder::SetPath(dir.path()); }

    ABTest_Script& Build() {
        world().BeginBuild();
        GameObject* go = content::BuildABTest(world());
        world().EndBuild();
        return *go->GetComponent<ABTest_Script>();
    }
    TempDir dir;
};

TEST_F(ABTestContentTest, TheShippedValuesCoverEveryKeyTheGameReads) {
    LogCapture log;
    ABTest_Script& ab = Build();
    EXPECT_FALSE(ab.isInTest);
    EXPECT_FALSE(ab.isEnable);  // no URL is shipped, so no fetch that could only fail
    EXPECT_TRUE(ab.url_Android_Release.empty());
    // The results are dropped on purpose. A missing key logs an error and a text of the wrong kind
    // a warning, so the check below that the log holds nothing but Info lines covers these reads.
    for (const char* key :
         {"interstitialEnable", "InterstitialInLevelEnable", "juiceLevel", "keyChest", "dailyTask"}) {
        ab.GetAsBool(key);
    }
    for (const char* key : {"interstitialMinLevel", "interstitialInLevelMax"}) ab.GetAsInt(key);
    for (const char* key : {"interstitialDelay", "delayBetweenFlies", "bonusTime", "findOneTime"})
        ab.GetAsFloat(key);
    EXPECT_EQ(ab.GetAsString("findOneTime"), "20");
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;
    EXPECT_EQ(ab.androidElements.size(), 11u);
    EXPECT_EQ(ab.GetAsInt("interstitialMinLevel"), 3);
    EXPECT_FLOAT_EQ(ab.GetAsFloat("interstitialDelay"), 60);

    // Every key a document may set has its kind and range: timers 5 to 600 s, delays up to an hour,
    // levels 1 to 1000.
    const struct {
        const char* key;
        ConfigKind kind;
        double min, max;
    } table[] = {{"interstitialEnable", ConfigKind::Bool, 0, 0},
                 {"interstitialDelay", ConfigKind::Float, 0, 3600},
                 {"interstitialMinLevel", ConfigKind::Int, 1, 1000},
                 {"InterstitialInLevelEnable", ConfigKind::Bool, 0, 0},
                 {"interstitialInLevelMax", ConfigKind::Int, 0, 100},
                 {"juiceLevel", ConfigKind::Bool, 0, 0},
                 {"keyChest", ConfigKind::Bool, 0, 0},
                 {"dailyTask", ConfigKind::Bool, 0, 0},
                 {"delayBetweenFlies", ConfigKind::Float, 0, 3600},
                 {"bonusTime", ConfigKind::Float, 5, 600},
                 {"findOneTime", ConfigKind::Float, 5, 600}};
    // The loop uses one index for both lists, so a shorter rule list must stop the test here. The
    // order counts too: rule i has to be row i.
    ASSERT_EQ(ab.keyRules.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(ab.keyRules[i].key, table[i].key);
        EXPECT_EQ(ab.keyRules[i].kind, table[i].kind) << table[i].key;
        EXPECT_EQ(ab.keyRules[i].min, table[i].min) << table[i].key;
        EXPECT_EQ(ab.keyRules[i].max, table[i].max) << table[i].key;
    }
}

TEST_F(ABTestContentTest, TheCommandLineSetsTheTestFlagAndTheUrl) {
    // Given before Build, because the content reads the options while it creates the client.
    // Nothing has to answer at this URL; the test looks no further than the start of the fetch.
    content::SetConfigLaunchOptions({true, "http://127.0.0.1:1/config.json"});
    ABTest_Script& ab = Build();
    EXPECT_TRUE(ab.isInTest);
    EXPECT_TRUE(ab.isEnable);
    EXPECT_EQ(ab.url_Android_Test, "http://127.0.0.1:1/config.json");
    EXPECT_TRUE(ab.IsRoutineRunning("CheckWebJSon"));
    EXPECT_TRUE(ab.gameObject->dontDestroyOnLoad);
}
TEST_F(ABTestContentTest, TheFirstScenesClientOutlivesEverySceneLoad) {
    content::RegisterGameScenes(engine->scenes());
    engine->scenes().LoadScene(0);
    // Lets the scene load finish before the instance is read.
    Frames(2);
    ABTest_Script* first = ABTest_Script::_Instance.get();
    ASSERT_NE(first, nullptr);
    // Scene 0 builds a client of its own, so returning to it brings a second one. That one has to
    // go: the instance stays the first, and a search finds a single script.
    for (int scene : {1, 0, 1}) {
        engine->scenes().LoadScene(scene);
        Frames(2);
        EXPECT_EQ(ABTest_Script::_Instance.get(), first) << scene;
        EXPECT_EQ(world().FindObjectsOfType<ABTest_Script>().size(), 1u) << scene;
    }
}
}  // namespace

// The analytics manager's events and records, read back from the file the SDK stand-in writes.
#include "services/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/android/AnalyticsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "screens/ShopThemeScript.h"
#include "screens/ShopVIPScript.h"
#include "screens/TimerScript.h"
#include "services/NotificationManager.h"
#include "state/GameSceneTest.h"
#include "support/JsonLines.h"

namespace {
// Drives a real analytics manager inside the game scene and checks what ends up in
// analytics.jsonl. A test starts the manager, triggers events by direct calls or through game code
// such as a level's end or a shop purchase, then reads the file back as parsed JSON lines in the
// order they were logged. The level, coins and owned themes are static GameMaster state, so tests
// set the values they depend on first.
class AnalyticsManagerTest : public GameSceneTest {
protected:
    // A derived destructor body runs before the base's members are destroyed, so the engine goes
    // down while the rest of the fixture still exists.
    ~AnalyticsManagerTest() override { engine.reset(); }
    // Every call adds another manager on a new object, which the single-manager test relies on.
    // The pointer is borrowed from the world.
    AnalyticsManager* Start() {
        return world().CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
    }
    // Flushes first so that events just logged are in the file; with no SDK running it reads the
    // file as it stands.
    std::vector<nlohmann::json> Lines() {
        if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->Flush();
        return ReadJsonLines(dir / "analytics.jsonl");
    }
};
}  // namespace

TEST(AnalyticsNumbers, TimesHaveOneDecimalWithHalvesRoundedAway) {
    // 7.25 and -1.25 are exact in binary, so they prove that halves go away from zero rather than
    // to even. 99.95f is stored as about 99.949997, yet must give "100.0", so rounding the stored
    // value exactly would fail here.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{7.24f, "7.2"}, {7.25f, "7.3"},  {0.05f, "0.1"},    {0.04f, "0.0"},   {0, "0.0"},
                 {12, "12.0"},   {9.96f, "10.0"}, {99.95f, "100.0"}, {19.99f, "20.0"}, {-1.25f, "-1.3"}};
    for (const Case& c : cases) EXPECT_EQ(AnalyticsManager::OneDecimal(c.value), c.text) << c.value;
}

TEST_F(AnalyticsManagerTest, EventsCarryTheirParametersAsText) {
    GameMaster::level = 1;
    LogCapture log;
    AnalyticsManager* am = Start();
    am->LogLevelComplete();
    am->LogFindOneComplete(7.24f);
    am->Log_Event_All("Notif_Accept", "", "");
    am->LogWithOneParameter("Theme_Purchased", "Index", "3");
    am->Log_Event("Interstitial_Shown");
    const auto lines = Lines();
    // Stops the test before the indexing below if an event is missing or doubled.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["name"], "lvl_Complete");
    EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"number", "1"}}));
    EXPECT_TRUE(log.Contains("1")) << "the level goes to the debug log too";
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"time", "7.2"}}));
    EXPECT_EQ(lines[2]["name"], "Notif_Accept");
    // An empty parameter name yields an empty params object, not an entry with an empty key.
    EXPECT_TRUE(lines[2]["params"].empty());
    EXPECT_EQ(lines[3]["params"], (nlohmann::json{{"Index", "3"}}));
    EXPECT_TRUE(lines[4]["params"].empty());
}

TEST_F(AnalyticsManagerTest, TheAdRecordIsJsonInDeclarationOrderWithoutItsCode) {
    GameMaster::level = 7;
    AnalyticsManager* am = Start();
    // Compared as raw text because a parsed nlohmann::json object sorts its keys and would hide
    // the declaration order. "Main" keeps code_id at 0.
    EXPECT_EQ(am->CreateLog("x", "Main", ""),
              R"({"lev":7,"ad_type":"Main","code_id":0,"ad_position_type":"","ad_position":"","rit_scene":0,)"
              R"("result":"","role_id":""})");
    const auto rewarded = nlohmann::json::parse(am->CreateLog("x", "RewardedVideo", "ok"));
    const auto full = nlohmann::json::parse(am->CreateLog("x", "FullScreenVideo", ""));
    // For the two video types code_id is a nine-digit number that differs between records, so only
    // its range is checked.
    EXPECT_GE(rewarded["code_id"].get<int>(), 100000000);
    EXPECT_LE(rewarded["code_id"].get<int>(), 999999999);
    EXPECT_GE(full["code_id"].get<int>(), 100000000);
    EXPECT_NE(full["code_id"], rewarded["code_id"]);
    EXPECT_EQ(rewarded["result"], "ok");
    EXPECT_FALSE(rewarded.contains("ad_code"));
    EXPECT_TRUE(Lines().empty()) << "the record is not an event";
}

TEST_F(AnalyticsManagerTest, OneManagerForTheRunStartsTheSdkOnce) {
    AnalyticsManager* first = Start();
    EXPECT_EQ(AnalyticsManager::_Instance.get(), first);
    EXPECT_TRUE(first->gameObject->dontDestroyOnLoad);
    ASSERT_NE(AnalyticsSdk::Current(), nullptr);
    EXPECT_EQ(AnalyticsSdk::Current()->logLevel(), 4);
    AnalyticsManager* second = Start();
    // The Ref turns false once its object is destroyed, where a raw pointer would dangle after the
    // next frame.
    const Ref<GameObject> secondObject(second->gameObject);
    Frames(1);
    EXPECT_EQ(AnalyticsManager::_Instance.get(), first);
    EXPECT_FALSE(secondObject) << "the later manager's object is destroyed";
}

TEST_F(AnalyticsManagerTest, MainAndFindOneLevelsRecordTheirCompletion) {
    Start();
    LoadGameScene(0, 3);
    LevelController* lc = level();
    lc->StartTheGame();
    Frames(2);
    lc->LevelComplete();
    // The same level is completed again as a find-one level, which must log the time instead and
    // leave the level number at 4.
    lc->findOne = true;
    ASSERT_TRUE(lc->timerGO);
    auto* timer = lc->timerGO->GetComponent<TimerScript>();
    ASSERT_NE(timer, nullptr);
    // Set by hand so the logged text is known: 7.24 becomes "7.2".
    timer->timeConsumed = 7.24f;
    lc->LevelComplete();
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "lvl_Complete");
    EXPECT_EQ(lines[0]["params"]["number"], "3") << "the level before it is raised";
    EXPECT_EQ(GameMaster::level, 4);
    EXPECT_EQ(lines[1]["name"], "FOne_Complete");
    EXPECT_EQ(lines[1]["params"]["time"], "7.2") << "the find-one timer's consumed seconds";
}

TEST_F(AnalyticsManagerTest, PurchasesRecordWhatWasBoughtByItsIndex) {
    Start();
    LoadGameScene(0, 3);
    // Enough coins that the price does not decide whether the purchases go through.
    GameMaster::coin = 1000000;
    auto* themes = world().FindObjectOfType<ShopThemeScript>(true);
    auto* vips = world().FindObjectOfType<ShopVIPScript>(true);
    ASSERT_NE(themes, nullptr);
    ASSERT_NE(vips, nullptr);
    constexpr int kTheme = 2, kVip = 3;
    ASSERT_FALSE(GameMaster::themeOwn.Contains(kTheme));
    themes->Buy(kTheme);
    vips->Buy(kVip);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Theme_Purchased");
    EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"Index", "2"}}));
    EXPECT_EQ(lines[1]["name"], "VIP_Purchased");
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"Index", "3"}}));
}

TEST_F(AnalyticsManagerTest, AcceptingTheDailyReminderIsRecordedWithoutParameters) {
    Start();
    LoadGameScene(0, 2);
    ASSERT_TRUE(NotificationManager::_Instance);
    NotificationManager::_Instance->Accept();
    const auto lines = Lines();
    // Exactly one line also shows that loading the scene records nothing by itself.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Notif_Accept");
    EXPECT_TRUE(lines[0]["params"].empty());
}

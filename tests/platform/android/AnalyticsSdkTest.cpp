// The analytics SDK stand-in: events queued on the main loop, written as JSON lines by its own thread.
#include "platform/android/AnalyticsSdk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "platform/time/DateTime.h"
#include "platform/time/Time.h"
#include "support/DiskFullChild.h"
#include "support/EngineTest.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

namespace {
class AnalyticsSdkTest : public EngineTest {
protected:
    // Set before any Init, so the SDK opens its file in this test's own folder.
    AnalyticsSdkTest() { DataFolder::SetPath(dir.path()); }
    // The writer goes before its folder.
    ~AnalyticsSdkTest() override { engine.reset(); }

    std::vector<nlohmann::json> Written() {
        // After the engine has ended there is no SDK to flush, and the file is read as it stands.
        if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->Flush();
        return ReadJsonLines(dir / "analytics.jsonl");
    }

    TempDir dir;
};
}  // namespace

TEST_F(AnalyticsSdkTest, EventsGoToTheFileInOrderWithTheirParametersOnceStarted) {
    AnalyticsSdk::LogEvent("before the start");
    AnalyticsSdk::Init("KEY", 4);
    AnalyticsSdk::Init("OTHER", 2);  // started once per engine
    ASSERT_NE(AnalyticsSdk::Current(), nullptr);
    EXPECT_EQ(AnalyticsSdk::Current()->logLevel(), 4);
    // Moves the game clock off zero, so the gameTime check below cannot pass on a value that was
    // never filled in.
    Frames(30);
    AnalyticsSdk::LogEvent("AllRewardsCount");
    AnalyticsSdk::LogEvent("lvl_Complete", {{"number", "1"}});
    AnalyticsSdk::LogEvent("RV_Gift", {{"Index", "3"}});
    const auto lines = Written();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "AllRewardsCount");
    EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["name"], "lvl_Complete");
    EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"number", "1"}}));
    EXPECT_EQ(lines[2]["params"]["Index"], "3");
    // The tolerance allows for the rounding to three decimals in the file: 1.23456 is written as
    // 1.235.
    EXPECT_NEAR(lines[0]["gameTime"].get<double>(), Time::timeAsDouble, 1e-3);
    for (const auto& line : lines) EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << line;
    // Three, not four: the event logged before Init was dropped and is not counted either.
    EXPECT_EQ(AnalyticsSdk::Current()->eventsLogged(), 3u);
}

TEST_F(AnalyticsSdkTest, TheKeyIsNeverWrittenToTheLog) {
    LogCapture log;
    AnalyticsSdk::Init("QV7RK2M9X4B8N1P5T3WZ", 4);
    for (const std::string& line : log.texts())
        EXPECT_EQ(line.find("QV7RK2M9X4B8N1P5T3WZ"), std::string::npos);
    // The log gives only the key's length, 20 here.
    EXPECT_TRUE(log.ContainsPrefix("AnalyticsSdk: started with a key of 20 characters, log level 4"));
}

TEST_F(AnalyticsSdkTest, ALineCarriesTheUtcTimeToTheMillisecond) {
    struct Case {
        // Counted in units of 100 ns from the start of year 1. Day 59 is 1 March there, as 31 + 28
        // = 59; in the leap year 2000 the same offset gives 29 February. The time of day is
        // 45,296.789 s * 10,000,000 = 452,967,890,000 ticks.
        int64_t ticks;
        const char* time;
    } cases[] = {
        {0, "0001-01-01T00:00:00.000Z"},
        {DateTime::kTicksPerDay * 59, "0001-03-01T00:00:00.000Z"},
        // 730,119 days up to 2000-01-01, then 59 more and 12:34:56.789.
        {DateTime::kTicksPerDay * (730119 + 59) + 452'967'890'000, "2000-02-29T12:34:56.789Z"},
        {DateTime::kMaxTicks, "9999-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases) {
        const auto line = nlohmann::json::parse(AnalyticsSdk::Line(c.ticks, 1.23456, "e", {}));
        EXPECT_EQ(line["time"], c.time) << c.ticks;
        EXPECT_EQ(line["gameTime"], 1.235);
    }
    // Compares the raw text, which also fixes the order of the keys; a parsed object would not
    // show it.
    EXPECT_EQ(
        AnalyticsSdk::Line(0, 0, "lvl_Complete", {{"number", "12"}}),
        R"({"time":"0001-01-01T00:00:00.000Z","name":"lvl_Complete","params":{"number":"12"},"gameTime":0.0})");
}

TEST_F(AnalyticsSdkTest, AnEngineEndWritesWhatIsQueued) {
    AnalyticsSdk::Init("KEY", 4);
    for (int i = 0; i < 1500; ++i) AnalyticsSdk::LogEvent("e" + std::to_string(i));
    // No Flush came before this, so the end of the engine itself has to write all 1500 events.
    engine.reset();
    const auto lines = Written();
    ASSERT_EQ(lines.size(), 1500u);
    EXPECT_EQ(lines.back()["name"], "e1499");
    engine = std::make_unique<Engine>();
}

TEST_F(AnalyticsSdkTest, AFileThatCannotBeOpenedDropsTheEventsWithAWarning) {
    // A folder where the file should be.
    std::filesystem::create_directories(dir / "analytics.jsonl");
    LogCapture log;
    AnalyticsSdk::Init("KEY", 4);
    AnalyticsSdk::LogEvent("lost");
    // Flush has to return even though the event can never be written.
    AnalyticsSdk::Current()->Flush();
    EXPECT_TRUE(log.ContainsPrefix("AnalyticsSdk: cannot open "));
}

// A full disk tore the line under way, and the next event was glued to it: two events in one bad line.
TEST_F(AnalyticsSdkTest, ADiskThatFillsMidSessionLeavesOnlyLinesThatParse) {
    const int status = InDiskFullChild(4000, [] {
        AnalyticsSdk::Init("KEY", 4);
        for (int i = 0; i < 200; ++i) {
            AnalyticsSdk::LogEvent("lvl_Complete", {{"number", std::to_string(i)}});
            // Flushing every seventh event spreads the writing over many attempts, so some come
            // before the limit is reached and some after.
            if (i % 7 == 0) AnalyticsSdk::Current()->Flush();
        }
        AnalyticsSdk::Current()->Flush();
        return 0;
    });
    ASSERT_EQ(status, 0);

    std::ifstream in(dir / "analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line); ++n) {
        // The last argument turns a parse failure into a discarded value instead of an exception,
        // so the assertion can name the line.
        const auto event = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(event.is_discarded()) << "line " << n << ": " << line;
        // Line n must hold event n, so what was kept is an unbroken run from 0 and the losses are
        // all at its end.
        EXPECT_EQ(event["params"]["number"], std::to_string(n)) << "no event is lost between two kept ones";
    }
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 200) << "the limit was meant to refuse some events";

    // The next session, with room again, writes on from the last whole line.
    LogCapture log;
    AnalyticsSdk::Init("KEY", 4);
    AnalyticsSdk::LogEvent("after");
    const auto lines = Written();
    // The n whole lines from before plus the new one; a leftover fragment would have spoiled the
    // parsing or the count.
    ASSERT_EQ(lines.size(), static_cast<size_t>(n) + 1);
    EXPECT_EQ(lines.back()["name"], "after");
}

TEST_F(AnalyticsSdkTest, ATornLineFromAnEarlierSessionIsCutAtStart) {
    std::ofstream(dir / "analytics.jsonl", std::ios::binary)
        << R"({"time":"t","name":"kept","params":{},"gameTime":1})"
        << "\n"
        << R"({"time":"t","name":"lvl_Com)";
    // The file has been closed by now, since the temporary stream ends with its statement. Its
    // second line has no line break, and Init must remove it before "next" is added.
    AnalyticsSdk::Init("KEY", 4);
    AnalyticsSdk::LogEvent("next");
    const auto lines = Written();  // every line parses, or this throws
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "kept");
    EXPECT_EQ(lines[1]["name"], "next");
}

TEST_F(AnalyticsSdkTest, AFullFileBecomesTheOlderOne) {
    // Just under the cap: the next event does not fit.
    std::ofstream(dir / "analytics.jsonl", std::ios::binary)
        << std::string(AnalyticsSdk::kFileLimit - 10, ' ') << "\n";
    AnalyticsSdk::Init("KEY", 4);
    AnalyticsSdk::LogEvent("fresh");
    const auto lines = Written();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "fresh");
    // The old content moved over whole: limit - 10 blanks and one line break make limit - 9 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "analytics.jsonl.1"), AnalyticsSdk::kFileLimit - 9);
}

// What a recording keeps of its session's start, and what a replay takes back from it.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/run/AppOptions.h"
#include "app/run/CommandLine.h"
#include "app/session/SessionHeader.h"
#include "platform/files/DataFolder.h"
#include "support/TempDir.h"

namespace {
AppOptions Parse(const std::string& line) {
    CLI::App cli;
    AppOptions o;
    CommandLine::AddGameOptions(cli, o);
    std::vector<std::string> args;
    std::istringstream words(line);
    for (std::string w; words >> w;) args.push_back(w);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    cli.parse(reversed);
    return o;
}

class SessionHeaderTest : public ::testing::Test {
protected:
    SessionHeaderTest() { DataFolder::SetPath(dir.path()); }

    TempDir dir;
};
}  // namespace

// The recording holds the seed, the configuration, the device's language and clock, the advertising
// settings, the staged screen and the bot's inputs, and how long the session ran: a replay given any of
// them would play another session.
TEST(SessionHeaderOptions, EveryOptionThatChangesPlayIsRefusedBesideAReplay) {
    const std::pair<const char*, const char*> refused[] = {
        {"--record y.qvrec", "--record"},
        {"--record-failures d", "--record-failures"},
        {"--seed 3", "--seed"},
        {"--seed 0", "--seed"},
        {"--test-build", "--test-build"},
        {"--config-url http://127.0.0.1:1/config.json", "--config-url"},
        {"--config-case b", "--config-case"},
        {"--lang en", "--lang"},
        {"--clock 2027-01-05T08:00:00Z", "--clock"},
        {"--ads fill=1", "--ads"},
        {"--screen chest", "--screen"},
        {"--autoplay", "--autoplay"},
        {"--levels 2", "--levels"},
        {"--seconds 4", "--seconds"},
        {"--seconds 0", "--seconds"},
    };
    std::set<std::string> covered;
    for (const auto& [args, flag] : refused) {
        SCOPED_TRACE(args);
        EXPECT_EQ(SessionHeader::RefusedByReplay(Parse(args)), flag);
        covered.insert(flag);
    }
    // An option added to the table of those that change play needs its case here.
    for (const SessionHeader::PlayOption& option : SessionHeader::PlayOptions()) {
        if (option.refusedByReplay) {
            EXPECT_TRUE(covered.count(option.flag)) << option.flag << " has no case";
        }
    }

    // How the replay runs and shows itself is the replay's own.
    for (const char* args : {"", "--headless", "--headless --fast", "--window 540x960", "--data-dir d",
                             "--hash-every 10", "--until 3", "--screenshot s.png", "--no-banner",
                             "--no-recording", "--recording-budget 3,4", "--stuck-after 5"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(SessionHeader::RefusedByReplay(Parse(args)), "");
    }
}

TEST_F(SessionHeaderTest, AReplayStartsWithTheRecordedOptionsAndFiles) {
    for (const char* name : {"Quorvel.dat", "QuorvelBackup.dat", "ABTest.dat", "notifications.json"})
        ASSERT_TRUE(DataFolder::WriteAtomic(std::string("/") + name, std::string("bytes of ") + name));
    const AppOptions recorded = Parse(
        "--headless --fast --autoplay --test-build --config-url http://127.0.0.1:1/config.json --config-case "
        "b "
        "--lang en --clock 2027-01-05T08:00:00Z --ads fill=1,latency=0 --screen chest --seed 7");
    const RecordingHeader h = SessionHeader::Make(recorded, 7, 30);

    const std::vector<std::pair<std::string, std::string>> options{
        {"test-build", "true"},
        {"config-url", "http://127.0.0.1:1/config.json"},
        {"config-case", "b"},
        {"lang", "en"},
        {"clock", "2027-01-05T08:00:00Z"},
        {"ads", "fill=1,latency=0"},
        {"screen", "chest"},
        {"runner", "headless fast"},
        {"autoplay", "true"}};
    EXPECT_EQ(h.options, options);
    std::vector<std::string> files;
    for (const EmbeddedFile& f : h.files) files.push_back(f.name);
    EXPECT_EQ(files, (std::vector<std::string>{"/Quorvel.dat", "/QuorvelBackup.dat", "/ABTest.dat",
                                               "/notifications.json"}));

    // What the replay's own command line says gives way to the recording; its window and folder stay.
    const AppOptions replay =
        SessionHeader::ReplayOptions(h, Parse("--replay r.qvrec --data-dir d --window"));
    EXPECT_EQ(replay.seed, 7u);
    EXPECT_TRUE(replay.testBuild);
    EXPECT_EQ(replay.configUrl, "http://127.0.0.1:1/config.json");
    EXPECT_EQ(replay.configCase, "b");
    EXPECT_EQ(replay.ads, "fill=1,latency=0");
    EXPECT_EQ(replay.screen, "chest");
    EXPECT_EQ(replay.lang, h.systemLanguage) << "the device's language as the recorded game found it";
    EXPECT_EQ(replay.clock, "") << "the recorded frames carry the clock";
    EXPECT_FALSE(replay.autoplay) << "the recorded inputs are the bot's";
    EXPECT_EQ(replay.replay, "r.qvrec");
    EXPECT_EQ(replay.dataDir, "d");
    EXPECT_TRUE(replay.windowAsked);

    // A plain session records only how it ran.
    const RecordingHeader plain = SessionHeader::Make(Parse("--window 540x960"), 1, 30);
    EXPECT_EQ(plain.options, (std::vector<std::pair<std::string, std::string>>{{"runner", "window"}}));
}

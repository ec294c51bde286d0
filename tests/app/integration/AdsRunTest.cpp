// Twelve levels of the real game with ads on, played by the bot headless and fast: what the session's
// analytics file says about the ads it saw and the levels it played.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/JsonLines.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
// The authored configuration value of `key`.
double Authored(const std::string& key) {
    const auto config = nlohmann::json::parse(
        ReadAll<std::string>(std::string(std::getenv("QUORVEL_ASSETS")) + "/config.json"));
    for (const auto& element : config["androidElements"])
        if (element["key"] == key) return std::stod(element["value"].get<std::string>());
    ADD_FAILURE() << key << " is not authored";
    return 0;
}
}  // namespace

TEST(AdsRun, TwelveLevelsWithAdsOnRecordTheirLevelsAdsAndRewards) {
    if (QuorvelRun::Binary().empty() || !std::getenv("QUORVEL_ASSETS"))
        GTEST_SKIP() << "QUORVEL_BINARY or QUORVEL_ASSETS is not set";
    TempDir data;
    setenv("QUORVEL_QUIET_LOG", "1", 1);
    const QuorvelRun run = QuorvelRun::Of(
        "--headless --fast --autoplay --levels 12 --seed 3 --ads fill=1,latency=0.2,duration=5 --data-dir '" +
        data.path() + "'");
    unsetenv("QUORVEL_QUIET_LOG");
    ASSERT_EQ(run.status, 0) << run.err;

    // The report lines, "<mode> level L objects O boxes B seconds S[ coins C]", among the bot's others.
    std::vector<int> mainLevels;
    std::istringstream out(run.out);
    int lines = 0;
    for (std::string line; std::getline(out, line);) {
        char mode[16] = {};
        int level = 0, objects = 0;
        if (std::sscanf(line.c_str(), "%15s level %d objects %d", mode, &level, &objects) != 3) continue;
        if (std::string(mode) == "main") mainLevels.push_back(level);
        ++lines;
    }
    EXPECT_EQ(lines, 12);

    const std::vector<nlohmann::json> events = ReadJsonLines(data / "analytics.jsonl");

    std::vector<int> completed;
    std::vector<double> interstitials;
    int tripled = 0;
    const double minLevel = Authored("interstitialMinLevel");
    const double delay = Authored("interstitialDelay");
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string name = events[i]["name"];
        if (name == "lvl_Complete")
            completed.push_back(std::stoi(events[i]["params"]["number"].get<std::string>()));
        if (name == "Interstitial_Shown") {
            // Shown as the level ends, before the level is counted: the level then playing is the next.
            EXPECT_GE(static_cast<double>(completed.size() + 1), minLevel)
                << "an interstitial before its level";
            interstitials.push_back(events[i]["gameTime"]);
        }
        if (name.rfind("RV_", 0) == 0) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(events[i - 1]["name"], "AllRewardsCount") << name << " at " << i;
        }
        tripled += name == "RV_CMoney";
    }
    EXPECT_EQ(completed, mainLevels) << "one lvl_Complete for every main level, with its number";
    ASSERT_FALSE(interstitials.empty());
    for (size_t i = 1; i < interstitials.size(); ++i)
        EXPECT_GT(interstitials[i] - interstitials[i - 1], delay)
            << "interstitials " << i - 1 << " and " << i;
    EXPECT_GE(tripled, 1) << "the bot takes the tripled payout through a watched ad";

    // The tool a designer reads the session with.
    const QuorvelRun tool = QuorvelRun::Of("analytics '" + data.path() + "'");
    ASSERT_EQ(tool.status, 0);
    const std::string& summary = tool.out;
    EXPECT_NE(summary.find("  lvl_Complete"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  Interstitial_Shown"), std::string::npos) << summary;
}

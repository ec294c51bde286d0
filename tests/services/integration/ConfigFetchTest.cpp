// The quorvel binary fetching its configuration document from a local server.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/files/DataFolder.h"
#include "services/ABTestData.h"
#include "support/LocalHttpServer.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
// Keeps the exit status and drops the output, so a caller can tell success from failure but not
// why a run failed.
int RunGame(const std::string& args) {
    return QuorvelRun::Of(args).status;
}

// `quorvel save dump FILE` as parsed JSON; null when the tool fails.
nlohmann::json Dump(const std::string& file) {
    const QuorvelRun run = QuorvelRun::Of("save dump '" + file + "'");
    // Parsing runs with exceptions off: broken output gives a discarded value, which fails
    // is_object() in the caller just as null does.
    return run.status == 0 ? nlohmann::json::parse(run.out, nullptr, false) : nlohmann::json();
}

TEST(ConfigFetchTest, TheGameJoinsACaseFromTheCommandLineUrlAndKeepsIt) {
    TempDir dir;
    LocalHttpServer server;
    // bonusTime comes from the case and findOneTime from the defaults, so the checks below show
    // that both parts were merged. The JSON numbers come back as strings, 44 as "44".
    server.Respond(200, R"({"ABtests":{"solo":{"panel_size":1,"bonusTime":44}},
                            "DefaultValue":{"InABTestsFilter":100,"findOneTime":18}})");
    const std::string common = "--headless --seconds 1 --seed 7 --data-dir " + dir.path();
    ASSERT_EQ(RunGame(common + " --test-build --config-url " + server.Url()), 0);
    EXPECT_EQ(server.requestCount(), 1);

    // The game ran as its own process, so this process must be pointed at the same folder before
    // Read and PathOf.
    DataFolder::SetPath(dir.path());
    auto bytes = DataFolder::Read("/ABTest.dat");
    ASSERT_TRUE(bytes);
    auto data = ABTestData::FromBytes(*bytes);
    ASSERT_TRUE(data) << data.error();
    EXPECT_EQ(data->caseName, "solo");
    EXPECT_TRUE(data->setABTest);
    ASSERT_TRUE(data->abTestVariables.Find("bonusTime"));
    EXPECT_EQ(*data->abTestVariables.Find("bonusTime"), "44");
    EXPECT_EQ(*data->abTestVariables.Find("findOneTime"), "18");

    const nlohmann::json dumped = Dump(DataFolder::PathOf("/ABTest.dat"));
    ASSERT_TRUE(dumped.is_object()) << dumped.dump();
    EXPECT_EQ(dumped["__class__"], "ABTestData");
    EXPECT_EQ(dumped["caseName"], "solo");
    EXPECT_EQ(dumped["setABTest"], true);
    EXPECT_EQ(dumped["abTestVariables"]["bonusTime"], "44");
    EXPECT_EQ(dumped["abTestVariables"].size(), 11u);  // every authored key

    // Without a URL nothing is fetched and the cached values stay.
    ASSERT_EQ(RunGame(common), 0);
    // The server counts over both runs, so a total still at one means the second run sent nothing.
    EXPECT_EQ(server.requestCount(), 1);
    auto again = ABTestData::FromBytes(*DataFolder::Read("/ABTest.dat"));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->caseName, "solo");
    EXPECT_EQ(*again->abTestVariables.Find("bonusTime"), "44");
}

TEST(ConfigFetchTest, OnlyHttpUrlsAreAccepted) {
    TempDir dir;
    // The refusal has to reach the exit status; a message alone would leave it at zero.
    EXPECT_NE(RunGame("--headless --seconds 0 --data-dir " + dir.path() + " --config-url file:///etc/passwd"),
              0);
}
}  // namespace

// The quorvel binary fetching its configuration document from a local server.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/files/DataFolder.h"
#include "services/ABTestData.h"
#include "support/LocalHttpServer.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {
// Drops the game's output and keeps the exit status, for tests that judge a run by its status and
// by the files it leaves.
int RunGame(const std::string& args) {
    return QuorvelRun::Of(args).status;
}

// `quorvel save dump FILE` as parsed JSON; null when the tool fails.
nlohmann::json Dump(const std::string& file) {
    const QuorvelRun run = QuorvelRun::Of("save dump '" + file + "'");
    // The last argument turns exceptions off, so malformed output yields a discarded value that
    // fails the caller's is_object() check instead of throwing.
    return run.status == 0 ? nlohmann::json::parse(run.out, nullptr, false) : nlohmann::json();
}

TEST(ConfigFetchTest, TheGameJoinsACaseFromTheCommandLineUrlAndKeepsIt) {
    TempDir dir;
    LocalHttpServer server;
    // bonusTime comes from the case and findOneTime from the defaults, so the values 44 and 18
    // below show that both parts reached the cache, there as strings.
    server.Respond(200, R"({"ABtests":{"solo":{"panel_size":1,"bonusTime":44}},
                            "DefaultValue":{"InABTestsFilter":100,"findOneTime":18}})");
    // Both runs share this data folder, which is how the second one finds the cache that the first
    // one wrote.
    const std::string common = "--headless --seconds 1 --seed 7 --data-dir " + dir.path();
    ASSERT_EQ(RunGame(common + " --test-build --config-url " + server.Url()), 0);
    EXPECT_EQ(server.requestCount(), 1);

    // The game ran in a process of its own, so this process must be pointed at the same folder
    // before it reads.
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
    // The server's count runs on across both runs, so a total still at 1 means the second run sent
    // no request.
    EXPECT_EQ(server.requestCount(), 1);
    auto again = ABTestData::FromBytes(*DataFolder::Read("/ABTest.dat"));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(again->caseName, "solo");
    EXPECT_EQ(*again->abTestVariables.Find("bonusTime"), "44");
}

// The shipped table of keys, as assets/config.json authors it.
nlohmann::json ShippedKeys() {
    // QUORVEL_ASSETS must be set, because a std::string cannot be built from a null pointer; the
    // caller skips its test when the variable is missing.
    std::ifstream in(std::string(std::getenv("QUORVEL_ASSETS")) + "/config.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str())["androidElements"];
}

// Every key just outside its rule in the defaults, and out by far, negative, NaN or of another kind in the
// case the device joins.
nlohmann::json HostileDocument(const nlohmann::json& keys) {
    nlohmann::json defaults = {{"InABTestsFilter", 100}};
    nlohmann::json joined = {{"panel_size", 1}};
    // The parity of n picks the side of the range that is broken, and n modulo 5 picks the value
    // for the joined case.
    int n = 0;
    for (const auto& row : keys) {
        const std::string key = row["key"];
        if (row["kind"] == "bool") {
            defaults[key] = "yes";
            joined[key] = n % 2 ? nlohmann::json(1) : nlohmann::json("NaN");
        } else {
            // With a range of 0 to 10, an even row gets 11 and an odd row gets -1.
            defaults[key] = n % 2 ? row["min"].get<double>() - 1 : row["max"].get<double>() + 1;
            const nlohmann::json far[] = {1e30, -1, "NaN", true, "abc"};
            joined[key] = far[n % std::size(far)];
            // For an int key whose range reaches down to -1 that value would be legal and cause no
            // warning, so 1e30 takes its place.
            if (row["kind"] == "int" && joined[key] == -1 && row["min"].get<double>() <= -1)
                joined[key] = 1e30;
        }
        ++n;
    }
    // The doubled braces around "hostile" make an object with one member; a single pair would
    // become a two-element array.
    return {{"ABtests", {{"hostile", joined}}}, {"DefaultValue", defaults}};
}

TEST(ConfigFetchTest, AHostileDocumentPlaysSixLevelsOnTheAuthoredValuesWithOneWarningPerKey) {
    if (QuorvelRun::Binary().empty() || !std::getenv("QUORVEL_ASSETS")) GTEST_SKIP() << "no binary";
    TempDir dir;
    LocalHttpServer server;
    const nlohmann::json keys = ShippedKeys();
    server.Respond(200, HostileDocument(keys).dump());
    const QuorvelRun run = QuorvelRun::Of("--headless --fast --autoplay --levels 6 --seed 7 --data-dir " +
                                          dir.path() + " --config-url " + server.Url());
    ASSERT_EQ(run.status, 0) << run.err;
    size_t levels = 0;
    // A played level is recognised by an output line containing " objects "; the comparison adds 1
    // for such a line and 0 for others.
    for (const std::string& line : QuorvelRun::Lines(run.out))
        levels += line.find(" objects ") != std::string::npos;
    EXPECT_EQ(levels, 6u) << run.out;
    EXPECT_NE(run.err.find("Case : hostile"), std::string::npos) << "the device joined the hostile case";

    DataFolder::SetPath(dir.path());
    const auto cache = ABTestData::FromBytes(*DataFolder::Read("/ABTest.dat"));
    ASSERT_TRUE(cache) << cache.error();
    for (const auto& row : keys) {
        const std::string key = row["key"];
        const std::string warning = "[warning] The configuration value " + key + " = ";
        size_t warnings = 0;
        // rfind with position 0 matches only at the start of the line, and the " = " that ends the
        // prefix keeps a key from matching a longer key that begins with it.
        for (const std::string& line : QuorvelRun::Lines(run.err)) warnings += line.rfind(warning, 0) == 0;
        // The key is bad in the defaults and again in the joined case, yet one warning must cover
        // both.
        EXPECT_EQ(warnings, 1u) << key << "\n" << run.err;
        ASSERT_TRUE(cache->abTestVariables.Find(key)) << key;
        EXPECT_EQ(*cache->abTestVariables.Find(key), row["value"].get<std::string>()) << key;
    }
}

// The exact exit code is left open; the run just has to fail.
TEST(ConfigFetchTest, OnlyHttpUrlsAreAccepted) {
    TempDir dir;
    EXPECT_NE(RunGame("--headless --seconds 0 --data-dir " + dir.path() + " --config-url file:///etc/passwd"),
              0);
}
}  // namespace

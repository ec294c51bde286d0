/*
 * Exercises the `save dump`, `save rewrite` and `save set` commands, mostly by running the built
 * binary and checking its exit status, its output and the file it leaves. Inputs are sample files
 * from the test data folder, or graphs built from a PlayerData, altered in memory and written to a
 * temporary folder. The cache-vector and mutation tests call the reader, SaveTool::ToJson and the
 * PlayerDataFile mapping in this process instead, so they need the sample files but no binary.
 * Each command is a separate process, so an input file has to be closed before the run starts.
 */
#include "app/tools/SaveTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Writer.h"
#include "state/PlayerDataFile.h"
#include "support/QuorvelRun.h"
#include "support/TempDir.h"

namespace {

// Without QUORVEL_TEST_DATA the path is relative, so the tests then depend on the working
// directory holding tests/data.
std::string Vector(const std::string& name) {
    const char* root = std::getenv("QUORVEL_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/nrbf/" + name;
}
// A file that cannot be opened gives an empty vector, not an error, so a caller that needs content
// has to check for it.
std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// EXPECT is used because gtest's ASSERT macros only work in functions returning void; the run
// therefore goes ahead even when no binary is set.
QuorvelRun Quorvel(const std::string& args) {
    EXPECT_FALSE(QuorvelRun::Binary().empty()) << "QUORVEL_BINARY is not set";
    return QuorvelRun::Of(args);
}

TEST(SaveTool, DumpPrintsEveryMemberWithListsCutToTheirCountAndDatesWithTheirKind) {
    TempDir dir;
    const QuorvelRun r = Quorvel("save dump " + Vector("playerdata_basic.bin"));
    ASSERT_EQ(r.status, 0) << r.err;
    // ordered_json keeps the printed order. Plain json sorts by name, which would put lastSaveDate
    // ahead of level and defeat the check on the first key below.
    const auto json = nlohmann::ordered_json::parse(r.out);
    std::ifstream jf(Vector("playerdata_basic.json"));
    const auto expected = nlohmann::ordered_json::parse(jf);
    // Equal sizes, together with the lookup of each expected key outside the two dates, leave no
    // room for an extra member in the dump.
    ASSERT_EQ(json.size(), expected.size());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (it.key() == "lastSaveDate" || it.key() == "taskStartDate") continue;
        EXPECT_EQ(json.at(it.key()), it.value()) << it.key();
    }
    // Seven decimals are .NET's full 100-nanosecond resolution; a shorter fraction would lose part
    // of the stored date.
    EXPECT_EQ(json["lastSaveDate"],
              (nlohmann::ordered_json{{"date", "2024-03-15T10:20:30.1234567"}, {"kind", "Utc"}}));
    EXPECT_EQ(json["taskStartDate"]["kind"], "Unspecified");
    EXPECT_EQ(json["taskStartDate"]["date"], "2024-03-14T00:00:00.0000000");
    EXPECT_EQ(json.begin().key(), "level");  // file order

    const QuorvelRun local = Quorvel("save dump " + Vector("playerdata_local_emptytasks.bin"));
    ASSERT_EQ(local.status, 0) << local.err;
    EXPECT_EQ(nlohmann::json::parse(local.out)["lastSaveDate"]["kind"], "Local");
    EXPECT_TRUE(nlohmann::json::parse(local.out)["keyObjOwn"].is_null());
}

TEST(SaveTool, DumpPrintsTheConfigurationCache) {
    TempDir dir;
    const QuorvelRun r = Quorvel("save dump " + Vector("abtest_3.bin"));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto json = nlohmann::ordered_json::parse(r.out);
    // Comparing the dumped text also checks the order of the entries, here color, speed, ads.
    EXPECT_EQ(json["abTestVariables"].dump(), R"({"color":"red","speed":"fast","ads":"on"})");
    EXPECT_EQ(json["caseName"], "caseB");
    const QuorvelRun empty = Quorvel("save dump " + Vector("abtest_emptydict.bin"));
    EXPECT_EQ(nlohmann::json::parse(empty.out)["abTestVariables"], nlohmann::json::object());
}

TEST(SaveTool, TheDumpOfEachCacheVectorIsItsContentFile) {
    for (const char* name : {"abtest_3", "abtest_emptydict", "abtest_nulldict"}) {
        auto g = nrbf::Read(Bytes(Vector(std::string(name) + ".bin")));
        ASSERT_TRUE(g.ok()) << name << ": " << g.error();
        auto json = SaveTool::ToJson(g.value());
        ASSERT_TRUE(json.ok()) << name << ": " << json.error();
        std::ifstream jf(Vector(std::string(name) + ".json"));
        EXPECT_EQ(json.value(), nlohmann::ordered_json::parse(jf)) << name;
    }
}

TEST(SaveTool, ADamagedOrMissingFileExitsNonZeroWithOneLine) {
    TempDir dir;
    auto bytes = Bytes(Vector("playerdata_basic.bin"));
    bytes.resize(bytes.size() / 2);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the binary opens it.
    std::ofstream(dir / "cut.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const std::string& file : {dir / "cut.dat", dir / "missing.dat"}) {
        const QuorvelRun r = Quorvel("save dump " + file);
        EXPECT_NE(r.status, 0) << file;
        EXPECT_TRUE(r.out.empty());
        // This has to stop the test: on empty text find gives npos and size() - 1 wraps round to
        // the same value, so the next check would pass.
        ASSERT_FALSE(r.err.empty());
        // The first newline must be the last character, which means exactly one line: "abc\n"
        // gives 3 on both sides.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    }
    EXPECT_NE(Quorvel("save rewrite " + (dir / "cut.dat") + " " + (dir / "out.dat")).status, 0);
    EXPECT_FALSE(std::ifstream(dir / "out.dat").good());
}

TEST(SaveTool, RewriteGivesTheSameBytes) {
    TempDir dir;
    for (const char* name :
         {"playerdata_basic.bin", "playerdata_local_emptytasks.bin", "playerdata_tasks5.bin", "abtest_3.bin",
          "abtest_emptydict.bin", "abtest_nulldict.bin"}) {
        // The same output path serves every vector, so each rewrite also has to replace the file
        // the previous one left.
        const std::string out = dir / "out.dat";
        const QuorvelRun r = Quorvel("save rewrite " + Vector(name) + " " + out);
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(Bytes(out), Bytes(Vector(name))) << name;
    }
}

// Files the game reads soundly but would write back otherwise: the rewrite must not pretend they come out
// unchanged (it wrote two copies of a shared task, made up a task for a null entry, and empty lists for
// null ones).
struct UnfaithfulCase {
    const char* name;
    std::function<void(nrbf::Graph&)> damage;
    const char* where;
};

// Two tasks are the least that lets entry 1 share entry 0's object or turn null while entry 0
// stays sound.
nrbf::Graph TwoTaskGraph() {
    PlayerData d;
    d.tasks.Add(TaskObject{TaskMode::objectCollect, 30, 4, false, static_cast<Models>(12)});
    d.tasks.Add(TaskObject{TaskMode::mainLevel, 3, 1, false, static_cast<Models>(0)});
    return PlayerDataFile::ToGraph(d);
}
// Follows root, tasks and _items by node id. The reference points into the graph passed in, so
// assigning to its items damages that graph; std::get throws if a node has another shape.
nrbf::ObjectArrayNode& TaskItems(nrbf::Graph& g) {
    const auto& root = std::get<nrbf::ClassNode>(g[g.root]);
    const auto& list = std::get<nrbf::ClassNode>(g[root.Find("tasks")->node()]);
    return std::get<nrbf::ObjectArrayNode>(g[list.Find("_items")->node()]);
}
// Values sit at the same index as their member in the class info. The index is used unchecked, so
// the name must be one the root class has.
void SetNull(nrbf::Graph& g, const char* member) {
    auto& root = std::get<nrbf::ClassNode>(g[g.root]);
    root.values[static_cast<size_t>(root.info->IndexOf(member))] = nrbf::Value::Null();
}

TEST(SaveTool, RewriteRefusesWhatItWouldChangeAndNamesIt) {
    const UnfaithfulCase cases[] = {
        {"one task twice", [](nrbf::Graph& g) { TaskItems(g).items[1] = TaskItems(g).items[0]; },
         "PlayerData.tasks._items[1]: the object shared with PlayerData.tasks._items[0]"},
        {"null task entry", [](nrbf::Graph& g) { TaskItems(g).items[1] = nrbf::Value::Null(); },
         "PlayerData.tasks._items[1]: null would become a TaskObject"},
        {"null gift list", [](nrbf::Graph& g) { SetNull(g, "specialOwn"); }, "PlayerData.specialOwn: null"},
        {"null task list", [](nrbf::Graph& g) { SetNull(g, "tasks"); }, "PlayerData.tasks: null"},
    };
    TempDir dir;
    for (const UnfaithfulCase& c : cases) {
        // A fresh graph for each case keeps one case's damage out of the next.
        nrbf::Graph g = TwoTaskGraph();
        c.damage(g);
        const auto bytes = nrbf::Write(g);
        // The damaged file must still read and map, or the refusal below could come from a parse
        // error instead of the rewrite's own comparison.
        ASSERT_TRUE(nrbf::Read(bytes).ok()) << c.name;
        ASSERT_TRUE(PlayerDataFile::Deserialize(bytes).ok()) << c.name << ": the game still reads it";
        const std::string in = dir / "in.dat", out = dir / "out.dat";
        std::ofstream(in, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        const QuorvelRun r = Quorvel("save rewrite " + in + " " + out);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.where), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    // An absent list the game keeps absent is written back as it was.
    nrbf::Graph g = TwoTaskGraph();
    SetNull(g, "keyObjOwn");
    const auto bytes = nrbf::Write(g);
    std::ofstream(dir / "absent.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const QuorvelRun r = Quorvel("save rewrite " + (dir / "absent.dat") + " " + (dir / "absent-out.dat"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(dir / "absent-out.dat"), bytes);
}

TEST(SaveTool, SetWritesTheSaveWithTheMembersGivenAndRefusesWhatItCannotSet) {
    TempDir dir;
    const std::string out = dir / "Quorvel.dat";
    const QuorvelRun r = Quorvel("save set " + Vector("playerdata_basic.bin") + " " + out +
                                 " level=6 levelObjCount=169 noAd=true");
    ASSERT_EQ(r.status, 0) << r.err;
    auto before = PlayerDataFile::FromGraph(nrbf::Read(Bytes(Vector("playerdata_basic.bin"))).value());
    auto after = nrbf::Read(Bytes(out));
    ASSERT_TRUE(before && after);
    auto set = PlayerDataFile::FromGraph(after.value());
    ASSERT_TRUE(set);
    // Starting from the original and changing three members makes the comparison catch a change to
    // other members too.
    PlayerData want = before.value();
    want.level = 6;
    want.levelObjCount = 169;
    want.noAd = true;
    EXPECT_EQ(set.value(), want) << "only the members named change";

    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // Bad arguments end with status 2. "2x" has a number followed by a stray letter, and
    // 99999999999 is beyond the 32-bit limit of 2147483647.
    const Case refused[] = {
        {"level=-1", 2, "level takes a whole number from 0"},
        {"level=2x", 2, "level takes a whole number from 0"},
        {"coin=99999999999", 2, "coin takes a whole number from 0"},
        {"noAd=yes", 2, "noAd takes true or false"},
        {"bogus=1", 2, "no member \"bogus\""},
    };
    for (const Case& c : refused) {
        const std::string bad = dir / "bad.dat";
        const QuorvelRun b = Quorvel("save set " + Vector("playerdata_basic.bin") + " " + bad + " " + c.args);
        EXPECT_EQ(b.status, c.status) << c.args;
        EXPECT_NE(b.err.find(c.says), std::string::npos) << c.args << ": " << b.err;
        EXPECT_FALSE(std::filesystem::exists(bad)) << c.args;
    }
    // The argument is valid here, but the file is a configuration cache, so the status is 1, not
    // 2.
    const QuorvelRun cache =
        Quorvel("save set " + Vector("abtest_3.bin") + " " + (dir / "c.dat") + " level=1");
    EXPECT_EQ(cache.status, 1);
    EXPECT_NE(cache.err.find("no player state"), std::string::npos) << cache.err;
}

TEST(SaveTool, TheGameOptionsStillParse) {
    TempDir dir;
    const QuorvelRun r = Quorvel("--headless --fast --seconds 0.1 --data-dir " + dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
}

// Damaged files that still read as a graph must print or fail cleanly, and map or fail cleanly.
TEST(SaveTool, MutatedFilesNeverCrashTheDumpOrTheMapping) {
    // The standard fixes mt19937's sequence for a given seed, so a failing mutation comes back on
    // the next run.
    std::mt19937 rng(7);
    int printed = 0;
    for (const char* name : {"playerdata_basic.bin", "playerdata_tasks5.bin", "abtest_3.bin"}) {
        const auto original = Bytes(Vector(name));
        ASSERT_FALSE(original.empty()) << "missing test vector " << Vector(name);
        for (int round = 0; round < 1500; ++round) {
            auto bytes = original;
            const size_t at = rng() % bytes.size();
            // About half the rounds flip a single bit and the rest overwrite the whole byte.
            if (rng() % 2) {
                bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
            } else {
                bytes[at] = static_cast<uint8_t>(rng());
            }
            auto g = nrbf::Read(bytes);
            // Rejection by the reader is a fine outcome; only graphs it accepts go on to the dump
            // and the mapping.
            if (!g.ok()) continue;
            auto json = SaveTool::ToJson(g.value());
            if (json.ok()) ++printed;
            auto data = PlayerDataFile::FromGraph(g.value());
            if (data.ok()) (void)PlayerDataFile::Serialize(data.value());
        }
    }
    // Without this the test could pass with no mutated file ever getting through the dump.
    EXPECT_GT(printed, 0);
}

}  // namespace

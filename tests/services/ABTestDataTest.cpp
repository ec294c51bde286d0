/*
 * Checks the bytes of the configuration cache, both through ABTestData alone and through real
 * start-ups of the client. Reference files are parsed and written back, damaged input has to give
 * an error with a text, and the file left by a start is compared byte for byte. The bytes depend
 * on the map's history of adds and overwrites as well as its contents, so the expected maps are
 * built with the same operations in the same order.
 */
#include "services/ABTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ABTestFixture.h"
#include "platform/files/DataFolder.h"

namespace {
using Map = nrbf::Dictionary<std::string, std::string>;

// Files written by the format's reference writer (tests/data/nrbf/README.md).
std::vector<uint8_t> ReferenceFile(const std::string& name) {
    const char* root = std::getenv("QUORVEL_TEST_DATA");
    // A file that cannot be opened yields an empty vector rather than an error, which is why
    // callers assert that the bytes are not empty before using them.
    std::ifstream f(std::string(root ? root : "tests/data") + "/nrbf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::pair<std::string, std::string>> Pairs(const Map& m) {
    return m.Pairs();
}

TEST(ABTestDataTest, ReferenceFilesReadAndWriteBackByteForByte) {
    struct Case {
        const char* file;
        const char* caseName;
        bool setABTest;
        std::vector<std::pair<std::string, std::string>> pairs;
        bool writesBack;
    };
    const Case cases[] = {
        {"abtest_3.bin", "caseB", false, {{"color", "red"}, {"speed", "fast"}, {"ads", "on"}}, true},
        {"abtest_emptydict.bin", "caseA", true, {}, true},
        {"abtest_nulldict.bin", "caseF", false, {}, false},  // a null map reads as an empty one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReferenceFile(c.file);
        ASSERT_FALSE(bytes.empty());
        auto data = ABTestData::FromBytes(bytes);
        ASSERT_TRUE(data) << data.error();
        EXPECT_EQ(data->caseName, c.caseName);
        EXPECT_EQ(data->setABTest, c.setABTest);
        EXPECT_EQ(Pairs(data->abTestVariables), c.pairs);
        // Reading turns a null map into an empty one, so that difference is gone by the time of
        // writing and the null file is left out of the comparison.
        if (c.writesBack) {
            EXPECT_EQ(data->ToBytes(), bytes);
        }
    }
}

TEST(ABTestDataTest, DamagedFilesGiveAReason) {
    const auto good = ReferenceFile("abtest_3.bin");
    ASSERT_FALSE(good.empty());
    // Besides empty and cut input, the last entry is an intact reference file of other content:
    // being readable in the format is not enough to be accepted.
    std::vector<std::vector<uint8_t>> damaged = {{},
                                                 {0x00},
                                                 std::vector<uint8_t>(good.begin(), good.begin() + 40),
                                                 ReferenceFile("list_int_1to5.bin")};
    // Cuts at 1, 38, 75 and so on, all shorter than the whole file, so that the end of input falls
    // in many different places of the format.
    for (size_t cut = 1; cut < good.size(); cut += 37) damaged.emplace_back(good.begin(), good.begin() + cut);
    for (const auto& bytes : damaged) {
        auto data = ABTestData::FromBytes(bytes);
        EXPECT_FALSE(data);
        if (!data) {
            EXPECT_FALSE(data.error().empty());
        }
    }
}

class ABTestCacheFileTest : public ABTestTest {};

TEST_F(ABTestCacheFileTest, AFirstStartWritesWhatTheReferenceWriterWrites) {
    // The authored values of abtest_3.bin: three adds into a fresh map, as start-up makes them.
    Authoring a;
    // With the client disabled no fetch runs, so the file holds just what start-up wrote.
    a.isEnable = false;
    a.caseName = "caseB";
    a.elements = {{"color", "red"}, {"speed", "fast"}, {"ads", "on"}};
    Start(a);
    EXPECT_EQ(CacheBytes(), ReferenceFile("abtest_3.bin"));
}

TEST_F(ABTestCacheFileTest, TheFileFollowsTheMapsWholeHistory) {
    Authoring a;
    a.isEnable = false;
    for (int i = 0; i < 20; ++i) a.elements.push_back({"key" + std::to_string(i), std::to_string(i)});
    Start(a);
    auto first = ABTestData::FromBytes(CacheBytes());
    ASSERT_TRUE(first) << first.error();
    // Each of the 20 adds raises the version by one. The version is stored in the file, so two
    // maps with equal pairs can still differ in bytes.
    EXPECT_EQ(first->abTestVariables.Version(), 20);
    EXPECT_EQ(first->abTestVariables.HashSize(), 37);

    // Next start: 19 adds (key7 no longer authored, key20 new), then an overwrite per cached key that is
    // still authored.
    a.elements.erase(a.elements.begin() + 7);
    a.elements.push_back({"key20", "new"});
    Start(a);
    const auto bytes = CacheBytes();
    auto second = ABTestData::FromBytes(bytes);
    ASSERT_TRUE(second) << second.error();
    // The map is rebuilt at each start: 20 authored adds and 19 overwrites from the cache give 39.
    // Carrying on from the first file's version of 20 would give a higher number.
    EXPECT_EQ(second->abTestVariables.Version(), 20 + 19);
    EXPECT_EQ(second->abTestVariables.HashSize(), 37);
    EXPECT_EQ(second->abTestVariables.Count(), 20);
    EXPECT_FALSE(second->abTestVariables.ContainsKey("key7"));
    EXPECT_EQ(*second->abTestVariables.Find("key20"), "new");

    Map expected;
    for (const DictionaryElements& e : a.elements) expected.Add(e.key, e.value);
    // Setting a key to the value it already has still counts as a change, so these 19 calls are
    // needed to match the version. key20 was not in the cache and gets no overwrite.
    for (const DictionaryElements& e : a.elements)
        if (e.key != "key20") expected.Set(e.key, e.value);
    // The case name is empty and the flag false because a disabled first start assigns no case.
    EXPECT_EQ(bytes, ABTestData::ToBytes("", false, expected));
    EXPECT_EQ(second->ToBytes(), bytes);  // what it read, it writes back unchanged
}
}  // namespace

/*
 * Checks two containers whose bookkeeping has to survive the stream: capacity and version of List,
 * hash size and version of StringDictionary. The first tests drive them by plain calls and pin the
 * counts. The vector tests then read a file into a graph, take the container out, put it into a
 * new graph and expect the written bytes to equal the file. Containers built from nothing by plain
 * adds must give those bytes too, so a miscounted version would also break the file comparison.
 */
#include <gtest/gtest.h>

#include "VectorFiles.h"
#include "platform/nrbf/CollectionNodes.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/TypeNames.h"
#include "platform/nrbf/Writer.h"

namespace {

using nrbf::List;
using nrbf::StringDictionary;

TEST(NrbfList, CapacityGrowsFromNothingToFourThenDoubles) {
    List<int> l;
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        // Read before each Add and once after the last: 4 slots come with the first item, 8 with
        // the fifth, 16 with the ninth.
        capacities.push_back(l.Capacity());
        l.Add(i);
    }
    capacities.push_back(l.Capacity());
    EXPECT_EQ(capacities, (std::vector<int>{0, 4, 4, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(l.Version(), 9);
}

TEST(NrbfList, EveryChangeCountsAndSlotsPastTheCountAreCleared) {
    // The braces act as three adds, which gives version 3 and capacity 4.
    List<int> l{1, 2, 3};
    l.Insert(0, 9);  // 9 1 2 3
    l.RemoveAt(1);   // 9 2 3
    EXPECT_TRUE(l.Remove(3));
    EXPECT_FALSE(l.Remove(42));  // no change, no count
    l.Set(0, 7);
    // The four counted changes are Insert, RemoveAt, the successful Remove and Set. Items shows
    // all 4 slots, so the two freed ones must read 0.
    EXPECT_EQ(l.Version(), 3 + 4);
    EXPECT_EQ(std::vector<int>(l.Items().begin(), l.Items().end()), (std::vector<int>{7, 2, 0, 0}));
    l.Clear();
    l.Clear();  // clearing an empty list still counts
    EXPECT_EQ(l.Version(), 9);
    EXPECT_EQ(l.Capacity(), 4);
}

TEST(NrbfList, DefaultListsShareOneEmptyArrayAndCopiesKeepIt) {
    List<int> a, b;
    EXPECT_EQ(a.ArrayRef(), b.ArrayRef());
    List<int> c = a;
    EXPECT_EQ(c.ArrayRef(), a.ArrayRef());
    // The first item brings an array of its own; the shared one stays with the empty lists.
    c.Add(1);
    EXPECT_NE(c.ArrayRef(), a.ArrayRef());
    List<int> d = c;  // a non-empty array is never shared
    EXPECT_NE(d.ArrayRef(), c.ArrayRef());
    const int values[] = {4, 5, 6};
    auto e = List<int>::FromCollection(values);
    // Taken over in one go: the capacity fits exactly and no change is counted, unlike the 4 and 3
    // that three adds give.
    EXPECT_EQ(e.Capacity(), 3);
    EXPECT_EQ(e.Version(), 0);
    EXPECT_EQ(List<int>::FromCollection({}).ArrayRef(), a.ArrayRef());
}

TEST(NrbfDictionary, HashSizeFollowsTheFrameworkSequence) {
    StringDictionary d;
    std::vector<int> sizes = {d.HashSize()};
    // Sizes are noted when they change. Entry 920 no longer fits 919 slots and forces the last
    // step to 1931.
    for (int i = 0; i < 920; ++i) {
        d.Add(std::to_string(i), "v");
        if (sizes.back() != d.HashSize()) sizes.push_back(d.HashSize());
    }
    EXPECT_EQ(sizes, (std::vector<int>{0, 3, 7, 17, 37, 89, 197, 431, 919, 1931}));
}

TEST(NrbfDictionary, FreedSlotsAreReusedLastInFirstOut) {
    StringDictionary d;
    // a to d take slots 0 to 3. Removing b and then d frees 1 and then 3, so x goes to 3 and y to
    // 1; ForEach walks the slots, not the order of adding.
    for (const char* k : {"a", "b", "c", "d"}) d.Add(k, k);
    d.Remove("b");
    d.Remove("d");
    d.Add("x", "1");  // takes d's slot
    d.Add("y", "2");  // takes b's slot
    std::vector<std::string> keys;
    d.ForEach([&](const std::string& k, const std::string&) { keys.push_back(k); });
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "y", "c", "x"}));
}

TEST(NrbfDictionary, VersionCountsAddsOverwritesRemovesAndClears) {
    StringDictionary d;
    d.Clear();  // an empty map does not count
    EXPECT_EQ(d.Version(), 0);
    d.Add("a", "1");
    EXPECT_FALSE(d.Add("a", "2"));
    d.Set("a", "3");
    d.Set("b", "4");
    EXPECT_FALSE(d.Remove("zz"));
    EXPECT_TRUE(d.Remove("a"));
    d.Remove("b");
    d.Clear();  // entries were held, so it counts even with none left
    // Counted are the first Add, two Sets, two Removes and the last Clear. The refused Add and the
    // failed Remove are not.
    EXPECT_EQ(d.Version(), 6);
    EXPECT_EQ(d.HashSize(), 3);
    EXPECT_EQ(d.Find("zz"), nullptr);
}

// The configuration cache record, built the way its owner builds it.
std::vector<uint8_t> WriteCache(const std::string& caseName, bool setABTest, const StringDictionary* map) {
    const std::string lib = "Quorvel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string s = nrbf::names::String();
    nrbf::Graph g;
    nrbf::NodeCache cache;
    const nrbf::NodeId name = g.AddString(caseName);
    nrbf::ClassBuilder root("ABTestData", lib);
    root.Member("caseName", nrbf::TypeRef::String(), nrbf::Value::Ref(name));
    root.Bool("setABTest", setABTest);
    root.Member("abTestVariables", nrbf::TypeRef::SystemClass(nrbf::names::Dictionary(s, s)),
                map ? nrbf::Value::Ref(nrbf::AddStringDictionary(g, *map, cache)) : nrbf::Value::Null());
    g.root = root.AddTo(g);
    return nrbf::Write(g);
}

TEST(NrbfDictionary, CacheVectorsReadAndWriteBackThroughTheModel) {
    struct Case {
        const char* file;
        const char* caseName;
        bool setABTest;
        bool hasMap;
        // A vector, not a map, because the order of the pairs is compared too.
        std::vector<std::pair<std::string, std::string>> pairs;
        int version, hashSize;
    };
    const Case cases[] = {
        {"abtest_3.bin", "caseB", false, true, {{"color", "red"}, {"speed", "fast"}, {"ads", "on"}}, 3, 3},
        {"abtest_emptydict.bin", "caseA", true, true, {}, 0, 0},
        {"abtest_nulldict.bin", "caseF", false, false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadNrbfVector(c.file);
        auto g = nrbf::Read(bytes);
        ASSERT_TRUE(g.ok()) << g.error();
        const auto& root = std::get<nrbf::ClassNode>(g.value()[g->root]);
        EXPECT_EQ(root.info->name, "ABTestData");
        const auto* caseName = g->Get<nrbf::StringNode>(*root.Find("caseName"));
        ASSERT_TRUE(caseName);
        EXPECT_EQ(caseName->value, c.caseName);
        EXPECT_EQ(root.Find("setABTest")->AsBool(), c.setABTest);
        auto map = nrbf::ReadStringDictionary(g.value(), *root.Find("abTestVariables"));
        ASSERT_TRUE(map.ok()) << map.error();
        // A null in the stream is a good read without a value, so success and presence are checked
        // apart.
        ASSERT_EQ(map->has_value(), c.hasMap);
        if (c.hasMap) {
            EXPECT_EQ((*map)->Pairs(), c.pairs);
            EXPECT_EQ((*map)->Version(), c.version);
            EXPECT_EQ((*map)->HashSize(), c.hashSize);
        }
        EXPECT_EQ(WriteCache(c.caseName, c.setABTest, c.hasMap ? &**map : nullptr), bytes);

        // The same map built by the calls that made it.
        StringDictionary built;
        for (const auto& [k, v] : c.pairs) built.Add(k, v);
        EXPECT_EQ(WriteCache(c.caseName, c.setABTest, c.hasMap ? &built : nullptr), bytes);
    }
}

TEST(NrbfDictionary, AClearedMapStillWritesItsEmptyPairs) {
    StringDictionary d;
    // No entries are left, but version 2 and hash size 3 remain. A map never filled has 0 and 0,
    // so the two states must stay distinct in the stream.
    d.Add("a", "b");
    d.Remove("a");
    const auto bytes = WriteCache("c", false, &d);
    auto g = nrbf::Read(bytes);
    ASSERT_TRUE(g.ok()) << g.error();
    const auto& root = std::get<nrbf::ClassNode>(g.value()[g->root]);
    auto map = nrbf::ReadStringDictionary(g.value(), *root.Find("abTestVariables"));
    ASSERT_TRUE(map.ok()) << map.error();
    EXPECT_EQ((*map)->Count(), 0);
    EXPECT_EQ((*map)->Version(), 2);
    EXPECT_EQ((*map)->HashSize(), 3);
    EXPECT_EQ(WriteCache("c", false, &**map), bytes);
}

TEST(NrbfList, IntListVectorsReadAndWriteBack) {
    struct Case {
        const char* file;
        std::vector<int> items;
        int capacity, version;
    };
    // The second list is empty with room for 27, so the capacity has to be read from the stream
    // and can't be worked out from the count.
    const Case cases[] = {
        {"list_int_empty.bin", {}, 0, 0},
        {"list_int_cap27.bin", {}, 27, 0},
        {"list_int_1to5.bin", {1, 2, 3, 4, 5}, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadNrbfVector(c.file);
        auto g = nrbf::Read(bytes);
        ASSERT_TRUE(g.ok()) << g.error();
        nrbf::NodeCache readCache;
        auto list = nrbf::ReadIntList(g.value(), nrbf::Value::Ref(g->root), readCache);
        ASSERT_TRUE(list.ok()) << list.error();
        ASSERT_TRUE(list->has_value());
        const List<int>& l = **list;
        EXPECT_EQ(std::vector<int>(l.begin(), l.end()), c.items);
        EXPECT_EQ(l.Capacity(), c.capacity);
        EXPECT_EQ(l.Version(), c.version);
        nrbf::Graph out;
        nrbf::NodeCache writeCache;
        out.root = nrbf::AddIntList(out, l, writeCache);
        EXPECT_EQ(nrbf::Write(out), bytes);
    }
    List<int> built;
    // Five adds grow the array from 4 to 8 and the version to 5, the state held in the file.
    for (int i = 1; i <= 5; ++i) built.Add(i);
    nrbf::Graph out;
    nrbf::NodeCache cache;
    out.root = nrbf::AddIntList(out, built, cache);
    EXPECT_EQ(nrbf::Write(out), ReadNrbfVector("list_int_1to5.bin"));
}

}  // namespace

/*
 * Checks PlayerDataFile in both directions, from bytes to a PlayerData and back. Stored vectors
 * are read, compared through ToJson with their JSON twins and written again to identical bytes,
 * while the first save is compared with bytes assembled by hand. PartialFile builds small graphs
 * in memory for missing members and wrong types. ToJson sees only the contents, so the storage
 * behind the lists is tested separately.
 */
#include "state/PlayerDataFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/nrbf/ByteBuilder.h"
#include "platform/nrbf/TypeNames.h"
#include "platform/nrbf/VectorFiles.h"
#include "platform/nrbf/Writer.h"

namespace {

// The iterators yield the items alone, so capacity, version and shared arrays do not show in the
// JSON; VectorsKeepListStorageAsRead looks at capacity and sharing instead.
nlohmann::json ListJson(const nrbf::List<int>& l) {
    return nlohmann::json(std::vector<int>(l.begin(), l.end()));
}
// An absent list becomes JSON null, which does not equal the [] of a present but empty one, so the
// comparison tells the two apart.
nlohmann::json ListJson(const std::optional<nrbf::List<int>>& l) {
    return l ? ListJson(*l) : nlohmann::json();
}

// The shape of the vectors' content files.
nlohmann::json ToJson(const PlayerData& d) {
    // Starting from array() matters for a player without tasks: a default json value is null and
    // would not equal [].
    nlohmann::json tasks = nlohmann::json::array();
    for (const TaskObject& t : d.tasks)
        tasks.push_back({{"mode", static_cast<int>(t.mode)},
                         {"maxCount", t.maxCount},
                         {"currentCount", t.currentCount},
                         {"isDone", t.isDone},
                         {"objModel", static_cast<int>(t.objModel)},
                         {"__class__", "TaskObject"}});
    // Both sides must have the same keys. Dates go in as their raw data value, not as text.
    return {{"level", d.level},
            {"bonusLevelCount", d.bonusLevelCount},
            {"coin", d.coin},
            {"sessionCoin", d.sessionCoin},
            {"gem", d.gem},
            {"currentTheme", d.currentTheme},
            {"keyCount", d.keyCount},
            {"bombCount", d.bombCount},
            {"magnetCount", d.magnetCount},
            {"handCount", d.handCount},
            {"levelObjCount", d.levelObjCount},
            {"levelMaxObjCount", d.levelMaxObjCount},
            {"giftBoxCount", d.giftBoxCount},
            {"giftCount", d.giftCount},
            {"vibration", d.vibration},
            {"sfx", d.sfx},
            {"shopTutorial", d.shopTutorial},
            {"haveFruitInNext", d.haveFruitInNext},
            {"fruitIsDone", d.fruitIsDone},
            {"noAd", d.noAd},
            {"rate", d.rate},
            {"magnetTut", d.magnetTut},
            {"lastSaveDate", d.lastSaveDate.data},
            {"specialOwn", ListJson(d.specialOwn)},
            {"keyObjOwn", ListJson(d.keyObjOwn)},
            {"VIPOwn", ListJson(d.VIPOwn)},
            {"themeOwn", ListJson(d.themeOwn)},
            {"currentSpecialIterator", d.currentSpecialIterator},
            {"taskStartDate", d.taskStartDate.data},
            {"tasks", tasks},
            {"taskCollected", d.taskCollected},
            {"notifAsked", d.notifAsked},
            {"notifAllowed", d.notifAllowed},
            {"__class__", "PlayerData"}};
}

class PlayerDataVectors : public testing::TestWithParam<std::string> {};

// The JSON comparison shows that the members were read correctly; the byte comparison also covers
// what the JSON leaves out, such as object ids and record order. The date is part of those bytes,
// so Serialize has to keep the loaded lastSaveDate and not stamp a new one.
TEST_P(PlayerDataVectors, ReadsToItsContentAndWritesBackByteForByte) {
    const auto bytes = ReadNrbfVector(GetParam() + ".bin");
    ASSERT_FALSE(bytes.empty());
    std::ifstream jf(NrbfVectorPath(GetParam() + ".json"));
    const auto expected = nlohmann::json::parse(jf);
    auto data = PlayerDataFile::Deserialize(bytes);
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_EQ(ToJson(data.value()), expected);
    EXPECT_EQ(PlayerDataFile::Serialize(data.value()), bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, PlayerDataVectors,
                         testing::Values("playerdata_basic", "playerdata_local_emptytasks",
                                         "playerdata_tasks5"));

TEST(PlayerDataFile, VectorsKeepListStorageAsRead) {
    auto d = PlayerDataFile::Deserialize(ReadNrbfVector("playerdata_basic.bin"));
    ASSERT_TRUE(d.ok()) << d.error();
    // Capacity is the length of the backing array, spare slots included. VIPOwn's 3 is kept and
    // not rounded up to a growth step such as 4.
    EXPECT_EQ(d->specialOwn.Capacity(), 4);
    EXPECT_EQ(d->VIPOwn->Capacity(), 3);
    EXPECT_EQ(d->tasks.Capacity(), 4);
    // Two lists that refer to one array in the file must still share it after reading; separate
    // copies would change the bytes when written back.
    EXPECT_EQ(d->keyObjOwn->ArrayRef(), d->themeOwn.ArrayRef());
    EXPECT_EQ(d->lastSaveDate.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(d->taskStartDate.Kind(), DateTimeKind::Unspecified);
    auto local = PlayerDataFile::Deserialize(ReadNrbfVector("playerdata_local_emptytasks.bin"));
    ASSERT_TRUE(local.ok()) << local.error();
    EXPECT_EQ(local->lastSaveDate.Kind(), DateTimeKind::Local);
    EXPECT_FALSE(local->keyObjOwn.has_value());
}

// Builds the expected stream in the order the format writes it: header, library, root class with
// its names, types and values, then the five lists and last the two arrays they point to. Ids
// follow that order: root 1, library 2, lists 3 to 7, arrays 8 and 9.
TEST(PlayerDataFile, NewPlayerFirstSaveMatchesTheReferenceLayout) {
    // The held start values: every list made by its default constructor.
    PlayerData start;
    start.level = 1;
    start.bonusLevelCount = 0;
    const auto bytes = PlayerDataFile::Serialize(start);

    const std::string lib(PlayerDataFile::kLibraryName);
    const std::string intList = nrbf::names::List(nrbf::names::Int32());
    const std::string taskList = nrbf::names::List("TaskObject, " + lib);
    // 14 numbers and 8 flags, in file order; with the 11 names added below they make the 33
    // members announced in the class record. Names, types and values must all follow this one
    // order.
    const char* ints[] = {"level",         "bonusLevelCount",  "coin",         "sessionCoin", "gem",
                          "currentTheme",  "keyCount",         "bombCount",    "magnetCount", "handCount",
                          "levelObjCount", "levelMaxObjCount", "giftBoxCount", "giftCount"};
    const char* bools[] = {"vibration",   "sfx",  "shopTutorial", "haveFruitInNext",
                           "fruitIsDone", "noAd", "rate",         "magnetTut"};
    ByteBuilder e;  // written out by hand from the format's rules
    e.U8(0).I32(1).I32(-1).I32(1).I32(0);
    e.U8(0x0C).I32(2).Str(lib);
    e.U8(0x05).I32(1).Str("PlayerData").I32(33);
    for (auto n : ints) e.Str(n);
    for (auto n : bools) e.Str(n);
    for (auto n : {"lastSaveDate", "specialOwn", "keyObjOwn", "VIPOwn", "themeOwn", "currentSpecialIterator",
                   "taskStartDate", "tasks", "taskCollected", "notifAsked", "notifAllowed"})
        e.Str(n);
    // One type tag per member: 0 for a primitive, 3 for a system class. The 23 zeros cover the 14
    // numbers, 8 flags and lastSaveDate; the ten tags after them bring the total to 33.
    for (int i = 0; i < 23; ++i) e.U8(0);
    e.U8(3).U8(3).U8(3).U8(3).U8(0).U8(0).U8(3).U8(0).U8(0).U8(0);
    // Extra type information follows in the same order: 8 is Int32, 1 is Boolean, 0x0D is
    // DateTime, and each list gives its full type name.
    for (int i = 0; i < 14; ++i) e.U8(8);
    for (int i = 0; i < 8; ++i) e.U8(1);
    e.U8(0x0D)
        .Str(intList)
        .Str(intList)
        .Str(intList)
        .Str(intList)
        .U8(8)
        .U8(0x0D)
        .Str(taskList)
        .U8(1)
        .U8(1)
        .U8(1);
    e.I32(2);
    e.I32(1);
    for (int i = 1; i < 14; ++i) e.I32(0);
    e.U8(1).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    const size_t dateAt = e.b.size();
    for (int i = 0; i < 8; ++i) e.U8(0);  // lastSaveDate: the moment of writing
    e.U8(0x09).I32(3).U8(0x09).I32(4).U8(0x09).I32(5).U8(0x09).I32(6);
    e.I32(0);
    for (int i = 0; i < 8; ++i) e.U8(0);
    e.U8(0x09).I32(7).U8(0).U8(0).U8(0);
    // The four int lists: full metadata once, then ClassWithId. All share the one empty array, and as each
    // reference repeats the previous lookup it keeps id 8 without advancing the counter.
    e.U8(0x04)
        .I32(3)
        .Str(intList)
        .I32(3)
        .Str("_items")
        .Str("_size")
        .Str("_version")
        .U8(7)
        .U8(0)
        .U8(0)
        .U8(8)
        .U8(8)
        .U8(8);
    e.U8(0x09).I32(8).I32(0).I32(0);
    for (int id = 4; id <= 6; ++id) e.U8(0x01).I32(id).I32(3).U8(0x09).I32(8).I32(0).I32(0);
    e.U8(0x04).I32(7).Str(taskList).I32(3).Str("_items").Str("_size").Str("_version").U8(4).U8(0).U8(0);
    e.Str("TaskObject[]").I32(2).U8(8).U8(8);
    e.U8(0x09).I32(9).I32(0).I32(0);
    e.U8(0x0F).I32(8).I32(0).U8(8);
    e.U8(0x07).I32(9).U8(0).I32(1).I32(0).U8(4).Str("TaskObject").I32(2);
    e.U8(0x0B);

    // The sizes must agree before the copy, since dateAt is an offset into both buffers. Only the
    // eight bytes that depend on the clock are taken from the real output; the rest stays
    // hand-written.
    ASSERT_EQ(bytes.size(), e.b.size());
    std::copy(bytes.begin() + static_cast<long>(dateAt), bytes.begin() + static_cast<long>(dateAt) + 8,
              e.b.begin() + static_cast<long>(dateAt));
    EXPECT_EQ(bytes, e.b);
    EXPECT_EQ(start.lastSaveDate.Kind(), DateTimeKind::Local);

    // Loading that file and saving it again changes nothing.
    auto again = PlayerDataFile::Deserialize(bytes);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(PlayerDataFile::Serialize(again.value()), bytes);
}

// A PlayerData record with only the members given, as an older or foreign writer might leave it.
std::vector<uint8_t> PartialFile(const std::function<void(nrbf::Graph&, nrbf::ClassBuilder&)>& fill,
                                 const char* className = "PlayerData") {
    nrbf::Graph g;
    // The test of missing members loads a file with this library name, so the reader does not
    // insist on its own.
    nrbf::ClassBuilder b(className, "Some.Other.Library, Version=2.0.0.0");
    // fill runs before the record joins the graph, so that it can add strings or lists to g and
    // put references to them in b.
    fill(g, b);
    g.root = b.AddTo(g);
    return nrbf::Write(g);
}

TEST(PlayerDataFile, MissingMembersReadAsZeroAndAbsentListsUnknownOnesAreSkipped) {
    const auto bytes = PartialFile([](nrbf::Graph& g, nrbf::ClassBuilder& b) {
        b.Int32("coin", 77).Bool("sfx", true).Int32("futureMember", 5);
        b.Member("note", nrbf::TypeRef::String(), nrbf::Value::Ref(g.AddString("hello")));
    });
    auto d = PlayerDataFile::Deserialize(bytes);
    ASSERT_TRUE(d.ok()) << d.error();
    EXPECT_EQ(d->coin, 77);
    EXPECT_TRUE(d->sfx);
    EXPECT_EQ(d->level, 0);
    // Missing members read as zero and not as a default PlayerData's values: vibration is on in a
    // new state but off here.
    EXPECT_FALSE(d->vibration);
    EXPECT_EQ(d->lastSaveDate.Ticks(), 0);
    EXPECT_FALSE(d->VIPOwn.has_value());
    EXPECT_FALSE(d->keyObjOwn.has_value());
    EXPECT_EQ(d->specialOwn.Count(), 0);
    EXPECT_EQ(d->tasks.Count(), 0);
}

TEST(PlayerDataFile, RecordsOfTheWrongShapeAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"another class",
         PartialFile([](nrbf::Graph&, nrbf::ClassBuilder& b) { b.Int32("level", 1); }, "ABTestData"),
         "not a PlayerData"},
        {"text for a number", PartialFile([](nrbf::Graph& g, nrbf::ClassBuilder& b) {
             b.Member("level", nrbf::TypeRef::String(), nrbf::Value::Ref(g.AddString("12")));
         }),
         "PlayerData.level: is not an Int32"},
        {"a number for a list",
         PartialFile([](nrbf::Graph&, nrbf::ClassBuilder& b) { b.Int32("VIPOwn", 3); }), "PlayerData.VIPOwn"},
        {"a list counting past its array", PartialFile([](nrbf::Graph& g, nrbf::ClassBuilder& b) {
             // _size says 3 while the array holds only 1 and 2. Accepting it would let later reads
             // run past the array's end.
             const auto arr = g.Add(nrbf::PrimitiveArrayNode{nrbf::PrimitiveType::Int32, {1, 2}});
             const auto list =
                 nrbf::ClassBuilder(nrbf::names::List(nrbf::names::Int32()), "")
                     .Member("_items", nrbf::TypeRef::PrimitiveArray(nrbf::PrimitiveType::Int32),
                             nrbf::Value::Ref(arr))
                     .Int32("_size", 3)
                     .Int32("_version", 0)
                     .AddTo(g);
             b.Member("specialOwn", nrbf::TypeRef::SystemClass("List"), nrbf::Value::Ref(list));
         }),
         "counts 3 items in an array of 2"},
    };
    for (const Case& c : cases) {
        auto d = PlayerDataFile::Deserialize(c.bytes);
        ASSERT_FALSE(d.ok()) << c.what;
        EXPECT_NE(d.error().find(c.error), std::string::npos) << c.what << ": " << d.error();
    }
}

TEST(PlayerDataFile, ALoadedStateThatChangesWritesItsNewLists) {
    auto d = PlayerDataFile::Deserialize(ReadNrbfVector("playerdata_basic.bin"));
    ASSERT_TRUE(d.ok());
    d->keyObjOwn->Add(4);  // leaves the shared empty array
    d->tasks.RemoveAt(0);
    auto again = PlayerDataFile::Deserialize(PlayerDataFile::Serialize(d.value()));
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_EQ(again.value(), d.value());
    // The first Add to an array of length 0 makes room for four items. themeOwn, which shared that
    // array, still has none, so the change did not reach it.
    EXPECT_EQ(again->keyObjOwn->Capacity(), 4);
    EXPECT_EQ(again->themeOwn.Capacity(), 0);
    EXPECT_EQ(again->tasks.Version(), d->tasks.Version());
}

}  // namespace

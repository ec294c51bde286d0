/*
 * Pins the Models table from both sides: the number and text behind an enumerator, and the way
 * back from either. Sample values are checked by hand, then a loop over the whole range checks
 * that names are unique and that both lookups return the same enumerator, and the last test feeds
 * in values outside the table.
 */
#include "level/Models.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Models, KeepsTheStoredNumbers) {
    EXPECT_EQ(kModelsCount, 156);
    EXPECT_EQ(static_cast<int32_t>(Models::Ball_Basketball_01), 0);
    EXPECT_EQ(static_cast<int32_t>(Models::Avocado_01), 20);
    EXPECT_EQ(static_cast<int32_t>(Models::Magnet), 24);
    EXPECT_EQ(static_cast<int32_t>(Models::Jeweleries), 34);
    EXPECT_EQ(static_cast<int32_t>(Models::Key), 77);
    EXPECT_EQ(static_cast<int32_t>(Models::Sneakers_05), 101);
    EXPECT_EQ(static_cast<int32_t>(Models::A1), 102);
    EXPECT_EQ(static_cast<int32_t>(Models::Y6), 155);
    // The last value is the count minus one, 156 - 1 = 155; the loop over all values relies on it.
    EXPECT_EQ(static_cast<int32_t>(Models::Y6), kModelsCount - 1);
}

TEST(Models, NamesMatchTheEnumerators) {
    EXPECT_EQ(ModelsName(Models::Ball_Basketball_01), "Ball_Basketball_01");
    EXPECT_EQ(ModelsName(Models::Magnet), "Magnet");
    EXPECT_EQ(ModelsName(Models::Jeweleries), "Jeweleries");
    EXPECT_EQ(ModelsName(Models::Key), "Key");
    EXPECT_EQ(ModelsName(Models::Blender_Obj_01), "Blender_Obj_01");
    EXPECT_EQ(ModelsName(Models::AJO4), "AJO4");
    EXPECT_EQ(ModelsName(Models::Y6), "Y6");
}

TEST(Models, EveryNameRoundTrips) {
    std::set<std::string> seen;
    for (int32_t v = 0; v < kModelsCount; ++v) {
        const auto model = static_cast<Models>(v);
        const std::string name(ModelsName(model));
        ASSERT_FALSE(name.empty()) << v;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        const auto back = ModelsFromName(name);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(*back, model) << name;
        EXPECT_EQ(ModelsFromValue(v), model);
    }
}

TEST(Models, RejectsUnknownNamesAndNumbers) {
    // Only an exact match counts: wrong case, a trailing space or a bare prefix finds nothing.
    for (const char* name : {"", "key", "Magnet ", "Ball_Basketball", "Y7", "Jewelries"}) {
        EXPECT_FALSE(ModelsFromName(name).has_value()) << '"' << name << '"';
    }
    // -1 and 156 lie just outside the range on either side.
    for (int32_t v : {-1, kModelsCount, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(ModelsFromValue(v).has_value()) << v;
        EXPECT_TRUE(ModelsName(static_cast<Models>(v)).empty()) << v;
    }
}

/*
 * Pins down the mapping between the Models enumerators, their int32 values and their names. One
 * test fixes chosen numbers, one compares the whole name table with a hand-written list, one goes
 * from value to name and back, and one feeds in names and numbers that must be refused. The values
 * have to run from 0 to kModelsCount - 1 without gaps, because the loops cast each integer in that
 * range to a Models.
 */
#include "level/Models.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Inserting or reordering an enumerator shifts those after it, so anchors spread over the range
// show roughly where a shift began.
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
    EXPECT_EQ(static_cast<int32_t>(Models::Y6), kModelsCount - 1);
}

TEST(Models, EveryValueHasItsNameInTheStoredOrder) {
    // The kinds in the order save files number them, from 0.
    std::istringstream order(
        "Ball_Basketball_01 Ball_Soccer_01 Banana_01 Beach_Ball_01 Book_01 Book_02 Cactus_01 Chair_01 "
        "Donut_01 GamePad_01 Grape_01 Hat_01 Hydrant_01 Light_Small_01 Monitor_01 Peach_01 PoliceCar_01 "
        "Shoe_01 Sofa_Single_01 WaterMelon_01 Avocado_01 Floppy_Disk_01 Paint_Palette_01 Soap_01 Magnet "
        "Chicken_01 Cotton_01 Duck_01 Pizza_01 Pumpkin_01 Mushroom_01 Cassette_Player_01 Poo_01 Lock_01 "
        "Jeweleries Bottle_01 Bottle_02 Carrot_01 EggPlant_01 Glasses_01 Glasses_02 Hamburger_01 Heart_01 "
        "Heart_02 Heart_03 HotDog_01 Juice_01 Marker_01 Marker_02 Mobile_01 Mobile_02 Mug_01 Mug_02 Mug_03 "
        "Pear_01 Perfume_01 Piggy_01 PingPong_01 PingPong_02 Soap_02 Soap_03 VolleyBall_01 Water_Gun_01 "
        "WaterMelon_02 Blender_Obj_01 Candy_01 Candy_02 Candy_03 Kiwi_01 Pistachio_01 Clock_01 CupCake_01 "
        "Icecream_01 Lipstick_01 Marker_03 Strawberry_01 Tomato_01 Key TV_01 Waffle_01 Car_01 Cherry_01 "
        "Icecream_02 Pencil_01 Pencil_02 Pencil_03 Tractor_01 Cactus_02 Camera_01 FrenchFries_01 "
        "HeadPhones_01 HeadPhones_02 Jar_01 Jar_02 Magnifier_01 Oak_01 Star_01 Sneakers_01 Sneakers_02 "
        "Sneakers_03 Sneakers_04 Sneakers_05 A1 A2 A3 A4 A5 A6 AF1 AF2 AF3 AF4 AF5 AF6 AJ1 AJ2 AJ3 AJ4 AJ5 "
        "AJO1 AJO2 AJO3 AJO4 AN1 AN2 AN3 AN4 AN5 AS1 AS2 AS3 AS4 AS5 F1 F2 F3 F4 F5 T1 T2 T3 T4 T5 T6 V1 V2 "
        "V3 V4 V5 V6 Y1 Y2 Y3 Y4 Y5 Y6 ");
    // Splitting is on whitespace, so the space that ends each literal above keeps its last name
    // apart from the next literal's first.
    std::vector<std::string> names{std::istream_iterator<std::string>(order), {}};
    // Fatal on purpose: a shorter list would make names[v] below read past its end.
    ASSERT_EQ(names.size(), static_cast<size_t>(kModelsCount));
    for (int32_t v = 0; v < kModelsCount; ++v) EXPECT_EQ(ModelsName(static_cast<Models>(v)), names[v]) << v;
}

TEST(Models, EveryNameRoundTrips) {
    std::set<std::string> seen;
    for (int32_t v = 0; v < kModelsCount; ++v) {
        const auto model = static_cast<Models>(v);
        const std::string name(ModelsName(model));
        ASSERT_FALSE(name.empty()) << v;
        // A name shared by two values could lead back to only one of them.
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name;
        const auto back = ModelsFromName(name);
        ASSERT_TRUE(back.has_value()) << name;
        EXPECT_EQ(*back, model) << name;
        EXPECT_EQ(ModelsFromValue(v), model);
    }
}

TEST(Models, RejectsUnknownNamesAndNumbers) {
    // Matching is exact: no case folding ("key" is not "Key"), no trimming, no prefixes and no
    // corrected spelling.
    for (const char* name : {"", "key", "Magnet ", "Ball_Basketball", "Y7", "Jewelries"}) {
        EXPECT_FALSE(ModelsFromName(name).has_value()) << '"' << name << '"';
    }
    // -1 and 156 sit just outside the valid range 0 to 155.
    for (int32_t v : {-1, kModelsCount, 1000, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(ModelsFromValue(v).has_value()) << v;
        EXPECT_TRUE(ModelsName(static_cast<Models>(v)).empty()) << v;
    }
}

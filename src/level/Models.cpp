/*
 * Converts object kinds to and from their names and raw numbers through one table indexed by the
 * enum's value. The functions that start from a kind or a number accept 0 up to but not including
 * kModelsCount, so a bad value gives an empty result instead of a read outside the table.
 */
#include "level/Models.h"

#include <array>

namespace {
// A name's position is its enum value, so this order must match Models: inserting or swapping an
// entry here alone shifts names onto other kinds. Too many entries fail to compile, but too few
// leave empty names at the end.
constexpr std::array<std::string_view, kModelsCount> kNames = {
    "Ball_Basketball_01", "Ball_Soccer_01", "Banana_01", "Beach_Ball_01", "Book_01", "Book_02", "Cactus_01",
    "Chair_01", "Donut_01", "GamePad_01", "Grape_01", "Hat_01", "Hydrant_01", "Light_Small_01", "Monitor_01",
    "Peach_01", "PoliceCar_01", "Shoe_01", "Sofa_Single_01", "WaterMelon_01", "Avocado_01", "Floppy_Disk_01",
    "Paint_Palette_01", "Soap_01", "Magnet", "Chicken_01", "Cotton_01", "Duck_01", "Pizza_01", "Pumpkin_01",
    "Mushroom_01", "Cassette_Player_01", "Poo_01", "Lock_01", "Jeweleries", "Bottle_01", "Bottle_02",
    "Carrot_01", "EggPlant_01", "Glasses_01", "Glasses_02", "Hamburger_01", "Heart_01", "Heart_02",
    "Heart_03", "HotDog_01", "Juice_01", "Marker_01", "Marker_02", "Mobile_01", "Mobile_02", "Mug_01",
    "Mug_02", "Mug_03", "Pear_01", "Perfume_01", "Piggy_01", "PingPong_01", "PingPong_02", "Soap_02",
    "Soap_03", "VolleyBall_01", "Water_Gun_01", "WaterMelon_02", "Blender_Obj_01", "Candy_01", "Candy_02",
    "Candy_03", "Kiwi_01", "Pistachio_01", "Clock_01", "CupCake_01", "Icecream_01", "Lipstick_01",
    "Marker_03", "Strawberry_01", "Tomato_01", "Key", "TV_01", "Waffle_01", "Car_01", "Cherry_01",
    "Icecream_02", "Pencil_01", "Pencil_02", "Pencil_03", "Tractor_01", "Cactus_02", "Camera_01",
    "FrenchFries_01", "HeadPhones_01", "HeadPhones_02", "Jar_01", "Jar_02", "Magnifier_01", "Oak_01",
    "Star_01", "Sneakers_01", "Sneakers_02", "Sneakers_03", "Sneakers_04", "Sneakers_05", "A1", "A2", "A3",
    "A4", "A5", "A6", "AF1", "AF2", "AF3", "AF4", "AF5", "AF6", "AJ1", "AJ2", "AJ3", "AJ4", "AJ5", "AJO1",
    "AJO2", "AJO3", "AJO4", "AN1", "AN2", "AN3", "AN4", "AN5", "AS1", "AS2", "AS3", "AS4", "AS5", "F1", "F2",
    "F3", "F4", "F5", "T1", "T2", "T3", "T4", "T5", "T6", "V1", "V2", "V3", "V4", "V5", "V6", "Y1", "Y2",
    "Y3", "Y4", "Y5", "Y6",
};
}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view ModelsName(Models _model) {
    const auto value = static_cast<int32_t>(_model);
    if (value < 0 || value >= kModelsCount) return {};
    return kNames[static_cast<size_t>(value)];
}

std::optional<Models> ModelsFromName(std::string_view _name) {
    // 156 short names: a linear scan is cheaper than building a map, and runs only while loading.
    for (size_t i = 0; i < kNames.size(); ++i) {
        // The match is exact and case-sensitive: "Banana_01" sits at index 2, so it gives the kind
        // with value 2.
        if (kNames[i] == _name) return static_cast<Models>(i);
    }
    return std::nullopt;
}

std::optional<Models> ModelsFromValue(int32_t _value) {
    if (_value < 0 || _value >= kModelsCount) return std::nullopt;
    return static_cast<Models>(_value);
}

#include "platform/render/detail/MipLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using render::detail::HalfLevel;

// One grey channel value per texel, copied into all four channels.
std::vector<uint8_t> Grey(const std::vector<int>& values) {
    std::vector<uint8_t> rgba;
    for (int v : values)
        for (int k = 0; k < 4; ++k) rgba.push_back(static_cast<uint8_t>(v));
    return rgba;
}

struct LevelCase {
    const char* name;
    int w, h;
    std::vector<int> texels;
    std::vector<int> expected;  // max(1, w / 2) × max(1, h / 2)
};

TEST(MipLevels, EachTexelIsTheBilinearSampleAtItsCentre) {
    const LevelCase cases[] = {
        // Even sizes: the mean of each 2 × 2 block, halves rounded up.
        {"2x2 mean", 2, 2, {0, 1, 2, 3}, {2}},
        {"4x2 blocks", 4, 2, {10, 20, 100, 200, 30, 40, 0, 0}, {25, 75}},
        {"1x4 pairs down", 1, 4, {0, 100, 200, 255}, {50, 228}},
        // Odd sizes: a texel's centre falls on the level above's texel 1 of 3, or between texels at a
        // quarter and three quarters for 5 into 2.
        {"3x1 middle", 3, 1, {0, 90, 250}, {90}},
        {"5x1 quarters", 5, 1, {0, 100, 7, 200, 40}, {75, 160}},
        {"3x3 middle", 3, 3, {9, 9, 9, 9, 77, 9, 9, 9, 9}, {77}},
        // The last level stays as it is.
        {"1x1", 1, 1, {123}, {123}},
    };
    for (const LevelCase& c : cases) {
        const std::vector<uint8_t> half = HalfLevel(Grey(c.texels), c.w, c.h);
        EXPECT_EQ(half, Grey(c.expected)) << c.name;
    }
}

TEST(MipLevels, ChannelsAreFilteredApart) {
    const std::vector<uint8_t> twoByTwo = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0};
    EXPECT_EQ(HalfLevel(twoByTwo, 2, 2), (std::vector<uint8_t>{64, 64, 64, 128}));
}

TEST(MipLevels, AChainEndsInOneTexel) {
    // The loading logo's size: 10 levels under it, down to 1 × 1.
    int w = 1133, h = 558, levels = 0;
    std::vector<uint8_t> level(static_cast<size_t>(w) * h * 4, 200);
    while (w > 1 || h > 1) {
        level = HalfLevel(level, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ASSERT_EQ(level.size(), static_cast<size_t>(w) * h * 4);
        ++levels;
    }
    EXPECT_EQ(levels, 10);
    EXPECT_EQ(level, std::vector<uint8_t>(4, 200));
}

}  // namespace

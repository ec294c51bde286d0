#include "platform/random/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {
std::vector<double> Draws(uint64_t seed) {
    Random::InitState(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-2.0f, 3.0f));
        out.push_back(Random::value());
    }
    return out;
}

// Index of the first draw whose value() is exactly 1 for this seed (one in 2^24 is).
uint64_t FirstDrawOfOne(uint64_t seed) {
    Random::InitState(seed);
    for (uint64_t i = 0;; ++i)
        if (Random::value() == 1.0f) return i;
}
}  // namespace

TEST(Random, SameSeedRepeatsTheDraws) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
}

TEST(Random, IntRangeExcludesItsMaximum) {
    Random::InitState(7);
    struct Case {
        int min, max;
    };
    for (const Case c : {Case{0, 3}, Case{-5, -2}, Case{10, 11}, Case{-1, 1}}) {
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min)
            << "every value in [" << c.min << ", " << c.max << ")";
    }
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its minimum";
    EXPECT_EQ(Random::Range(4, 1), 4);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Random::InitState(11);
    for (int i = 0; i < 100000; ++i) {
        const float v = Random::Range(0.8f, 1.2f);
        ASSERT_GE(v, 0.8f);
        ASSERT_LE(v, 1.2f);
        const float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
}

TEST(Random, FloatRangeReachesItsMaximumExactly) {
    // Replay a seed up to a draw of exactly 1: the range then gives its maximum, never a float above
    // it. For these pairs min + (max - min) * 1 rounds past max in single precision.
    const uint64_t seed = 3;
    const uint64_t at = FirstDrawOfOne(seed);
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{-5.3f, 2.9f}, Case{-5.3f, 0.9f}, Case{-0.9f, 0.35f}, Case{0.8f, 1.2f}}) {
        Random::InitState(seed);
        for (uint64_t i = 0; i < at; ++i) Random::value();
        EXPECT_EQ(Random::Range(c.min, c.max), c.max) << c.min << " .. " << c.max;
    }
}

TEST(Random, CountsDraws) {
    Random::InitState(1);
    Random::Range(0, 5);
    Random::Range(0.0f, 1.0f);
    Random::value();
    EXPECT_EQ(Random::drawCount(), 3u);
}

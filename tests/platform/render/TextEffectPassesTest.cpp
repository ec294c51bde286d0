/*
 * Checks the rim growth and the box blur behind text effects against slow, direct reference
 * computations. Seeded random coverage goes through both the reference and the tested function,
 * and the two results are compared pixel by pixel. Rims must match exactly, while blurs may differ
 * by a tiny rounding error. Images are row-major with one float per pixel, and they stay small
 * because the rim reference visits every pair of pixels.
 */
#include "platform/render/detail/TextEffectPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using render::detail::BoxBlur;
using render::detail::GrowRim;

// The rim as its rule states it, tap by tap: every pixel takes the most that any inked pixel gives it,
// that pixel's coverage times clamp(radius + 1 - distance, 0, 1).
std::vector<float> RimByEveryTap(const std::vector<float>& alpha, int w, int h, float radius) {
    std::vector<float> out(alpha.size(), 0.0f);
    for (int ty = 0; ty < h; ++ty)
        for (int tx = 0; tx < w; ++tx) {
            float most = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const float a = alpha[static_cast<size_t>(y * w + x)];
                    // A clear pixel gives nothing, so skipping it changes no result and saves the
                    // square root.
                    if (a <= 0) continue;
                    const auto d2 = static_cast<float>((x - tx) * (x - tx) + (y - ty) * (y - ty));
                    // The weight is 1 up to the radius and falls to 0 over one further pixel. With
                    // radius 4, a full pixel at distance 4.5 gives 0.5 and one at distance 5 gives
                    // nothing.
                    most = std::max(most, a * std::clamp(radius + 1.0f - std::sqrt(d2), 0.0f, 1.0f));
                }
            out[static_cast<size_t>(ty * w + tx)] = most;
        }
    return out;
}

// Coverage as a rasterizer gives it: clear, full, and steps of 1/255 between, in blobs with soft edges.
std::vector<float> Letters(int w, int h, unsigned seed, double fullShare, double partShare) {
    // A fixed seed gives the same image on each run, so a reported seed and pixel can be
    // reproduced.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> pick(0.0, 1.0);
    std::uniform_int_distribution<int> level(1, 254);
    std::vector<float> alpha(static_cast<size_t>(w * h), 0.0f);
    for (float& a : alpha) {
        const double p = pick(random);
        // One draw settles the kind of pixel, so the shares are stacked. With 0.4 and 0.2, draws
        // below 0.4 are full, those from there to 0.6 partial, and the rest clear.
        a = p < fullShare               ? 1.0f
            : p < fullShare + partShare ? static_cast<float>(level(random)) / 255.0f
                                        : 0.0f;
    }
    return alpha;
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct RimCase {
    std::string name;
    int w, h;
    float radius;
    double fullShare, partShare;
};

class RimGrowth : public ::testing::TestWithParam<RimCase> {};

TEST_P(RimGrowth, EveryPixelTakesTheMostAnyInkedPixelGivesIt) {
    const RimCase& c = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::vector<float> alpha = Letters(c.w, c.h, seed, c.fullShare, c.partShare);
        const std::vector<float> want = RimByEveryTap(alpha, c.w, c.h, c.radius);
        const std::vector<float> got = GrowRim(alpha, c.w, c.h, c.radius);
        ASSERT_EQ(got.size(), want.size());
        // Equality is exact, so GrowRim has to arrive at the very same floats as the reference.
        // The first mismatch ends the case, later seeds included.
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(got[i], want[i]) << "seed " << seed << " pixel " << i % static_cast<size_t>(c.w) << ","
                                       << i / static_cast<size_t>(c.w);
    }
}

// The cases cover the extremes of ink and size. In the 9 by 7 image no two pixels are more than 10
// apart, so with radius 20 every pixel takes the image's highest coverage.
INSTANTIATE_TEST_SUITE_P(Cases, RimGrowth,
                         ::testing::Values(RimCase{"SparseInkWideRim", 41, 29, 12.6f, 0.01, 0.02},
                                           RimCase{"DenseInkNarrowRim", 23, 31, 1.5f, 0.4, 0.2},
                                           RimCase{"OnlyEdgesNoFullPixel", 30, 20, 4.0f, 0.0, 0.05},
                                           RimCase{"OnlyFullPixels", 30, 20, 3.2f, 0.03, 0.0},
                                           RimCase{"RimWiderThanTheImage", 9, 7, 20.0f, 0.02, 0.02},
                                           RimCase{"NothingInked", 12, 12, 5.0f, 0.0, 0.0},
                                           RimCase{"OneRow", 40, 1, 2.5f, 0.1, 0.1}),
                         [](const ::testing::TestParamInfo<RimCase>& info) { return info.param.name; });

TEST(BoxBlur, EachPixelIsTheMeanOfItsWindowWithClearBeyondTheEdges) {
    constexpr int w = 37, h = 23;
    const std::vector<float> in = Letters(w, h, 7, 0.2, 0.3);
    // Radius 30 makes a window of 61, wider and taller than the whole image, so both ends of it
    // hang over the edges.
    for (int radius : {1, 4, 30}) {
        // The expected blur is made in two passes: rows here, then columns over this result in the
        // loop below.
        const std::vector<float> across = [&] {
            std::vector<float> out(in.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    double sum = 0;
                    for (int k = -radius; k <= radius; ++k)
                        if (x + k >= 0 && x + k < w) sum += in[static_cast<size_t>(y * w + x + k)];
                    // The divisor stays the full window even where part of it lies outside. With
                    // radius 1, the first pixel of a row is the sum of two pixels divided by 3.
                    out[static_cast<size_t>(y * w + x)] = static_cast<float>(sum / (2 * radius + 1));
                }
            return out;
        }();
        const std::vector<float> got = BoxBlur(in, w, h, radius);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    if (y + k >= 0 && y + k < h) sum += across[static_cast<size_t>((y + k) * w + x)];
                EXPECT_NEAR(got[static_cast<size_t>(y * w + x)], sum / (2 * radius + 1), 1e-6)
                    << "radius " << radius << " at " << x << "," << y;
            }
    }
    // A window of one pixel must return the input unchanged, without even a rounding error.
    EXPECT_EQ(BoxBlur(in, w, h, 0), in);
}

}  // namespace

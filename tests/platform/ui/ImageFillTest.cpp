/*
 * Checks the triangles an Image yields for its fill settings, as points in a unit square. Area
 * reduces them to the covered share, which the first test compares with the fill amount over
 * combinations of method, origin, direction and amount. Centroid gives the balance point, which
 * the second test uses to tell which side is covered.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"

namespace {
// Adds half the cross product of two edges per triangle. The absolute value makes the winding
// order irrelevant, but overlapping triangles count twice. An empty list gives 0.
float Area(const std::vector<glm::vec2>& t) {
    float sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec2 a = t[i + 1] - t[i], b = t[i + 2] - t[i];
        sum += std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return sum;
}

glm::vec2 Centroid(const std::vector<glm::vec2>& t) {
    glm::vec2 c(0);
    float total = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec2 a = t[i + 1] - t[i], b = t[i + 2] - t[i];
        const float area = std::fabs(a.x * b.y - a.y * b.x) * 0.5f;
        // Weighting by area keeps the result the same however the shape is cut into triangles.
        c += (t[i] + t[i + 1] + t[i + 2]) / 3.0f * area;
        total += area;
    }
    // With no area there is nothing to divide by, and the result is (0, 0).
    return total > 0 ? c / total : c;
}
}  // namespace

TEST(ImageFill, VisibleShareMatchesTheFillAmount) {
    Image image;
    image.type = Image::Type::Filled;
    using M = Image::FillMethod;
    for (M method : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360})
        for (int origin = 0; origin < 4; ++origin)
            for (bool clockwise : {true, false})
                for (float amount : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
                    image.fillMethod = method;
                    image.fillOrigin = origin;
                    image.fillClockwise = clockwise;
                    image.SetFillAmount(amount);
                    const auto tris = image.FillTriangles();
                    // Radial fills sweep angles, not areas; only their end points are exact.
                    const bool linear = method == M::Horizontal || method == M::Vertical;
                    // Half of a Radial360 sweep cuts through the centre and covers half the
                    // square, and a quarter of it covers one quadrant, so there the angle and area
                    // shares agree.
                    if (linear || amount == 0.0f || amount == 1.0f ||
                        (method != M::Radial90 && amount == 0.5f) ||
                        (method == M::Radial360 && amount == 0.25f)) {
                        EXPECT_NEAR(Area(tris), amount, 1e-4f)
                            << static_cast<int>(method) << " origin " << origin << " cw " << clockwise << " "
                            << amount;
                    }
                    for (glm::vec2 p : tris) {
                        EXPECT_GE(p.x, -1e-5f);
                        EXPECT_LE(p.x, 1 + 1e-5f);
                        EXPECT_GE(p.y, -1e-5f);
                        EXPECT_LE(p.y, 1 + 1e-5f);
                    }
                }
}

TEST(ImageFill, FillsStartAtTheirOriginAndTurnTheWayAsked) {
    Image image;
    image.type = Image::Type::Filled;
    image.SetFillAmount(0.25f);

    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillOrigin = Image::Right;
    // The right quarter spans x from 0.75 to 1, with its centre at 0.875.
    EXPECT_GT(Centroid(image.FillTriangles()).x, 0.8f);

    // A clock face from 12 o'clock: a quarter clockwise is the upper-right quadrant.
    image.fillMethod = Image::FillMethod::Radial360;
    image.fillOrigin = Image::Top360;
    image.fillClockwise = true;
    glm::vec2 c = Centroid(image.FillTriangles());
    EXPECT_GT(c.x, 0.5f);
    EXPECT_GT(c.y, 0.5f);
    image.fillClockwise = false;
    c = Centroid(image.FillTriangles());
    EXPECT_LT(c.x, 0.5f);
    EXPECT_GT(c.y, 0.5f);

    // Amounts above 1 are clamped when set.
    image.SetFillAmount(3.0f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.type = Image::Type::Simple;
    image.SetFillAmount(0.0f);
    // A Simple image covers the whole square even with a fill amount of 0.
    EXPECT_NEAR(Area(image.FillTriangles()), 1.0f, 1e-6f);
}

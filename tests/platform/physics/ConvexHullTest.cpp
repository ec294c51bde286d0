// Hulls reduced once per kind: the exact hull keeps the corners and nothing else, a reduced one stays
// within its tolerance of the exact surface and never reaches past it. Measured here on directions of
// their own, not the ones the reduction samples.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/ConvexHull.h"

namespace {

using Cloud = std::vector<glm::vec3>;

float ReachOf(const Cloud& points, glm::vec3 d) {
    float best = -INFINITY;
    for (const glm::vec3& p : points) best = std::max(best, glm::dot(p, d));
    return best;
}

// Directions of a different generator from the reduction's spiral.
std::vector<glm::vec3> CheckDirections() {
    std::mt19937 rng(20240607);
    std::normal_distribution<float> g;
    std::vector<glm::vec3> out;
    for (int i = 0; i < 5000; ++i) out.push_back(glm::normalize(glm::vec3(g(rng), g(rng), g(rng))));
    return out;
}

Cloud Cube(float half, int perEdge) {
    Cloud out;
    for (int i = 0; i < perEdge; ++i)
        for (int j = 0; j < perEdge; ++j)
            for (int k = 0; k < perEdge; ++k) {
                const auto at = [&](int n) {
                    return -half + 2 * half * static_cast<float>(n) / (perEdge - 1);
                };
                out.emplace_back(at(i), at(j), at(k));
            }
    return out;
}

Cloud Ball(float radius, int count) {
    Cloud out;
    std::mt19937 rng(5);
    std::normal_distribution<float> g;
    for (int i = 0; i < count; ++i) out.push_back(radius * glm::normalize(glm::vec3(g(rng), g(rng), g(rng))));
    return out;
}

// A can: two rings of a cylinder.
Cloud Can(float radius, float half, int ring) {
    Cloud out;
    for (int i = 0; i < ring; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(ring);
        out.emplace_back(radius * std::cos(a), half, radius * std::sin(a));
        out.emplace_back(radius * std::cos(a), -half, radius * std::sin(a));
    }
    return out;
}

// Two boxes in an L, with points inside them too.
Cloud Chair() {
    Cloud out;
    for (glm::vec3 p : Cube(0.5f, 4)) out.push_back(p * glm::vec3(1, 0.2f, 1) - glm::vec3(0, 0.4f, 0));
    for (glm::vec3 p : Cube(0.5f, 4)) out.push_back(p * glm::vec3(1, 1, 0.2f) + glm::vec3(0, 0.1f, 0.4f));
    return out;
}

}  // namespace

TEST(ConvexHull, ExactKeepsOnlyTheCorners) {
    const auto hull = ConvexHull::Exact(Cube(0.5f, 5));
    EXPECT_EQ(hull->corners().size(), 8u);
    EXPECT_FLOAT_EQ(hull->margin(), ConvexHull::kDefaultMargin);
    EXPECT_FLOAT_EQ(hull->deviation(), 0.0f);
    for (glm::vec3 d : CheckDirections())
        ASSERT_NEAR(ReachOf(hull->corners(), d), ReachOf(Cube(0.5f, 2), d), 1e-5f);
}

TEST(ConvexHull, ExactOfTooFewPointsStillMakesAShape) {
    struct Case {
        std::string name;
        Cloud points;
        size_t corners;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, 1},
        {"one point", {{0.3f, 0, 0}}, 1},
        {"a flat square", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0.5f, 0, 0.5f}}, 4},
    };
    for (const Case& c : cases) {
        const auto hull = ConvexHull::Exact(c.points);
        EXPECT_EQ(hull->corners().size(), c.corners) << c.name;
        if (c.points.empty()) continue;
        for (glm::vec3 d : CheckDirections())
            ASSERT_NEAR(hull->Reach(d) - hull->margin(), ReachOf(c.points, d), 1e-5f) << c.name;
    }
}

TEST(ConvexHull, ReducedStaysWithinItsToleranceAndInsideTheExactSurface) {
    struct Case {
        std::string name;
        Cloud points;
        float tolerance;
    };
    const std::vector<Case> cases = {
        // The best 32 corners on a ball of 0.6 stay about 0.05 inside it: balls are spheres' work.
        {"ball of 400 points", Ball(0.6f, 400), 0.08f},
        {"can of 48 rings", Can(0.35f, 0.5f, 48), 0.02f},
        {"chair", Chair(), 0.02f},
        {"cube", Cube(0.5f, 6), 0.01f},
    };
    const auto directions = CheckDirections();
    for (const Case& c : cases) {
        const auto exact = ConvexHull::Exact(c.points);
        const auto reduced = ConvexHull::Reduced(c.points, c.tolerance, 32);
        EXPECT_LE(reduced->corners().size(), 32u) << c.name;
        EXPECT_LE(reduced->corners().size(), exact->corners().size()) << c.name;
        EXPECT_GE(reduced->margin(), ConvexHull::kDefaultMargin - 1e-6f) << c.name;
        float worst = 0;
        for (glm::vec3 d : directions) {
            const float gap = exact->Reach(d) - reduced->Reach(d);
            // An inner stand-in: it never reaches past the exact surface.
            ASSERT_GE(gap, -1e-4f) << c.name;
            worst = std::max(worst, gap);
        }
        // The reduction measures on its own directions; a few thousandths may hide between them.
        EXPECT_LE(worst, c.tolerance + 0.006f) << c.name;
        EXPECT_NEAR(worst, reduced->deviation(), 0.006f) << c.name;
    }
}

TEST(ConvexHull, ReducedUsesFewCornersAndThickRoundingWhereTheShapeAllows) {
    // A ball needs many corners for a tight fit; a loose one needs few.
    const auto loose = ConvexHull::Reduced(Ball(0.6f, 400), 0.12f, 64);
    const auto tight = ConvexHull::Reduced(Ball(0.6f, 400), 0.06f, 64);
    EXPECT_LT(loose->corners().size(), tight->corners().size());
    // Rounding costs a ball's surface little, a cube's corners a lot.
    EXPECT_GT(ConvexHull::Reduced(Ball(0.6f, 400), 0.05f, 64)->margin(), ConvexHull::kDefaultMargin);
    EXPECT_EQ(ConvexHull::Reduced(Cube(0.5f, 3), 0.001f, 32)->corners().size(), 8u);
}

TEST(ConvexHull, ACloudTooIntricateForItsBudgetKeepsTheBudgetAndSaysHowFarItStrays) {
    const auto hull = ConvexHull::Reduced(Ball(0.6f, 400), 0.001f, 12);
    EXPECT_EQ(hull->corners().size(), 12u);
    EXPECT_GT(hull->deviation(), 0.001f);
    float worst = 0;
    for (glm::vec3 d : CheckDirections())
        worst = std::max(
            worst, std::fabs(hull->Reach(d) - (ReachOf(Ball(0.6f, 400), d) + ConvexHull::kDefaultMargin)));
    EXPECT_NEAR(worst, hull->deviation(), 0.01f);
}

TEST(ConvexHull, EveryHullHasItsOwnSerial) {
    const auto a = ConvexHull::Exact(Cube(0.5f, 2));
    const auto b = ConvexHull::Exact(Cube(0.5f, 2));
    EXPECT_NE(a->serial(), b->serial());
    EXPECT_NE(a->serial(), 0u);
}

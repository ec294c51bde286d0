// A kind's collider is fitted once: a primitive where the true shape is nearly one, else a reduced
// hull that every object of the kind shares.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/FittedCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineTest.h"

namespace {

// A true shape: its reach and a coarse cloud on its surface, as a recipe gives them.
struct Shape {
    std::string name;
    FittedCollider::Reach reach;
    ColliderShapeKind expected;
};

std::vector<glm::vec3> CloudOf(const FittedCollider::Reach& reach) {
    // The shape's farthest points along a coarse set of directions, as a recipe's hull points are.
    std::vector<glm::vec3> out;
    for (int i = 0; i < 60; ++i) {
        const float y = 1 - 2 * (i + 0.5f) / 60;
        const float r = std::sqrt(1 - y * y);
        const float a = 2.4f * static_cast<float>(i);
        const glm::vec3 d(r * std::cos(a), y, r * std::sin(a));
        // A point of the supporting plane on the shape: good enough for a cloud that only bounds it.
        out.push_back(d * reach(d));
    }
    return out;
}

float BoxReach(glm::vec3 half, glm::vec3 d) {
    return glm::dot(glm::abs(d), half);
}

const FittedCollider::Tolerances kTolerances{0.02f, 0.02f, 32};

}  // namespace

TEST(FittedCollider, PicksThePrimitiveAShapeNearlyIsElseAHull) {
    const std::vector<Shape> shapes = {
        {"ball", [](glm::vec3) { return 0.6f; }, ColliderShapeKind::Sphere},
        // A ball with a seam standing 5 mm proud around its equator.
        {"seamed ball", [](glm::vec3 d) { return 0.6f + 0.005f * (std::fabs(d.y) < 0.1f); },
         ColliderShapeKind::Sphere},
        {"pencil",
         [](glm::vec3 d) { return std::fabs(d.y) * 0.4f + 0.1f; },  // a capsule along y, caps of 0.1
         ColliderShapeKind::Capsule},
        {"book",
         [](glm::vec3 d) {
             return BoxReach({0.6f, 0.15f, 0.45f}, d);
         },
         ColliderShapeKind::Box},
        {"can",
         [](glm::vec3 d) { return std::fabs(d.y) * 0.5f + 0.3f * std::sqrt(std::max(0.0f, 1 - d.y * d.y)); },
         ColliderShapeKind::Cylinder},
        // A cone: far from every primitive.
        {"cone",
         [](glm::vec3 d) {
             return std::max(0.5f * d.y, -0.5f * d.y + 0.4f * std::sqrt(std::max(0.0f, 1 - d.y * d.y)));
         },
         ColliderShapeKind::ConvexHull},
        // A ball off the object's centre would need a compound shape: a hull serves.
        {"ball off centre", [](glm::vec3 d) { return 0.5f + 0.1f * d.x; }, ColliderShapeKind::ConvexHull},
    };
    for (const Shape& s : shapes) {
        const FittedCollider fit = FittedCollider::Fit(CloudOf(s.reach), s.reach, kTolerances);
        EXPECT_EQ(fit.kind(), s.expected) << s.name;
        if (fit.kind() != ColliderShapeKind::ConvexHull)
            EXPECT_LE(fit.deviation(), kTolerances.primitive) << s.name;
        else
            EXPECT_LE(fit.hull()->corners().size(), 32u) << s.name;
    }
}

TEST(FittedCollider, APrimitiveIsSizedToTheShape) {
    const auto ball = FittedCollider::Fit(
        CloudOf([](glm::vec3) { return 0.6f; }), [](glm::vec3) { return 0.6f; }, kTolerances);
    EXPECT_NEAR(ball.shape().radius, 0.6f, 1e-4f);
    const auto book = [](glm::vec3 d) { return BoxReach({0.6f, 0.15f, 0.45f}, d); };
    const auto box = FittedCollider::Fit(CloudOf(book), book, kTolerances);
    EXPECT_NEAR(box.shape().size.x, 1.2f, 1e-4f);
    EXPECT_NEAR(box.shape().size.y, 0.3f, 1e-4f);
    EXPECT_NEAR(box.shape().size.z, 0.9f, 1e-4f);
}

TEST(FittedCollider, NoPrimitiveToleranceAlwaysGivesAHull) {
    const auto ball = FittedCollider::Fit(CloudOf([](glm::vec3) { return 0.6f; }),
                                          [](glm::vec3) { return 0.6f; }, {0.0f, 0.02f, 32});
    EXPECT_EQ(ball.kind(), ColliderShapeKind::ConvexHull);
}

class FittedColliderOnObjects : public EngineTest {};

TEST_F(FittedColliderOnObjects, AddsTheMatchingColliderAndSharesTheHull) {
    const auto cone = [](glm::vec3 d) {
        return std::max(0.5f * d.y, -0.5f * d.y + 0.4f * std::sqrt(std::max(0.0f, 1 - d.y * d.y)));
    };
    const FittedCollider hull = FittedCollider::Fit(CloudOf(cone), cone, kTolerances);
    GameObject* a = world().CreateGameObject("a");
    GameObject* b = world().CreateGameObject("b");
    auto* ca = dynamic_cast<MeshCollider*>(hull.AddTo(*a));
    auto* cb = dynamic_cast<MeshCollider*>(hull.AddTo(*b));
    ASSERT_TRUE(ca && cb);
    EXPECT_EQ(ca->hull().get(), cb->hull().get());
    EXPECT_EQ(ca->shape().hullSerial, hull.hull()->serial());

    const auto pencil = [](glm::vec3 d) { return std::fabs(d.y) * 0.4f + 0.1f; };
    GameObject* c = world().CreateGameObject("c");
    auto* capsule =
        dynamic_cast<CapsuleCollider*>(FittedCollider::Fit(CloudOf(pencil), pencil, kTolerances).AddTo(*c));
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->direction, 1);
    EXPECT_NEAR(capsule->radius, 0.1f, 1e-4f);
    EXPECT_NEAR(capsule->height, 1.0f, 1e-4f);
}

/*
 * Checks the rotation conventions and the hierarchy arithmetic of transforms. The Euler tests need
 * no engine and fix the axes, the order of application and the way back from a rotation to angles.
 * The fixture tests build small parent chains and check that world and local values agree through
 * reparenting, setters and inverses. Comparisons allow for float rounding, and rotations are
 * compared without regard to the quaternion's sign.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {
class TransformTest : public EngineTest {
protected:
    Transform* Make(const char* name, Transform* parent = nullptr) {
        return world().CreateGameObject(name, parent)->transform;
    }
};

// Compares by the length of the difference, so the tolerance bounds the total error and not that
// of each axis.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0, tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

// Same rotation, whichever sign the quaternion has.
void ExpectSameRotation(glm::quat a, glm::quat b, const char* what) {
    // Unit quaternions q and -q describe the same rotation; their dot product is -1, so the
    // absolute value is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1, 1e-5) << what;
}
}  // namespace

TEST(Euler, LeftHandedYUpAxes) {
    const glm::vec3 forward(0, 0, 1);
    // Forward is +z and right is +x, so a positive yaw turns clockwise seen from above.
    ExpectNear(Transform::Euler({0, 90, 0}) * forward, {1, 0, 0}, 1e-6f, "yaw 90 turns forward to the right");
    ExpectNear(Transform::Euler({90, 0, 0}) * forward, {0, -1, 0}, 1e-6f, "pitch 90 looks down");
    ExpectNear(Transform::Euler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0}, 1e-6f,
               "roll 90 lifts the right");
}

TEST(Euler, AppliesZThenXThenY) {
    const glm::vec3 v(0.3f, -0.5f, 0.8f);
    const glm::vec3 angles(30, 50, 70);
    // The innermost product acts first: roll, then pitch, then yaw. Three different angles are
    // used, since the order would not show with a single one.
    const glm::vec3 stepwise =
        Transform::Euler({0, angles.y, 0}) *
        (Transform::Euler({angles.x, 0, 0}) * (Transform::Euler({0, 0, angles.z}) * v));
    ExpectNear(Transform::Euler(angles) * v, stepwise, 1e-5f, "z, then x, then y");
}

TEST(Euler, RoundTrips) {
    const glm::vec3 cases[] = {
        {0, 0, 0},       {10, 20, 30},     {45, 90, 0},   {300, 45, 200}, {0, 359, 0},    {89.5f, 0, 30},
        {89.9f, 40, 60}, {270.5f, 10, 20}, {60, 180, 90}, {5, 270, 355},  {80, 123, 321},
    };
    for (const glm::vec3& a : cases) {
        const glm::vec3 back = Transform::ToEuler(Transform::Euler(a));
        // The tolerance is in degrees and loose because, near a pitch of 90 such as 89.9, tiny
        // float errors in the quaternion become much larger errors in the angles.
        ExpectNear(back, a, 2e-2f, "ToEuler(Euler(a)) gives a back");
        ExpectSameRotation(Transform::Euler(back), Transform::Euler(a), "same rotation");
    }
    // At the pole only y ± z is defined; the rotation must still survive.
    for (const glm::vec3& a : {glm::vec3(90, 30, 40), glm::vec3(270, 10, 80)}) {
        const glm::vec3 back = Transform::ToEuler(Transform::Euler(a));
        ExpectSameRotation(Transform::Euler(back), Transform::Euler(a), "pole");
        // Angles come back in the range 0 up to but not including 360, even at the poles where yaw
        // and roll cannot be told apart.
        EXPECT_TRUE(back.x >= 0 && back.x < 360 && back.y >= 0 && back.y < 360 && back.z >= 0 &&
                    back.z < 360);
    }
}

TEST_F(TransformTest, SetParentKeepsTheWorldPose) {
    Transform* parent = Make("parent");
    parent->SetPosition({1, 2, 3});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale(glm::vec3(2));
    Transform* child = Make("child");
    child->SetPosition({5, 0, 0});
    child->SetEulerAngles({0, 30, 0});
    child->SetParent(parent, true);
    ExpectNear(child->position(), {5, 0, 0}, 1e-5f, "world position stays");
    ExpectSameRotation(child->rotation(), Transform::Euler({0, 30, 0}), "world rotation stays");
    // The parent's scale of 2 has to be offset by a local scale of 0.5.
    ExpectNear(child->lossyScale(), glm::vec3(1), 1e-5f, "world scale stays");
    // (5,0,0) - (1,2,3) = (4,-2,-3); undo the yaw of 90 (x' = -z, z' = x) and the scale of 2.
    ExpectNear(child->localPosition(), {1.5f, -1, 2}, 1e-5f, "local position under the parent");

    child->SetParent(nullptr, true);
    ExpectNear(child->position(), {5, 0, 0}, 1e-5f, "back at the root");
    // Without keeping the pose, the local (5,0,0) is reinterpreted under the parent: scaled to
    // (10,0,0), turned by the yaw to (0,0,-10), then shifted to (1,2,-7).
    child->SetParent(parent, false);
    ExpectNear(child->localPosition(), {5, 0, 0}, 1e-5f, "keeps local values");
    ExpectNear(child->position(), parent->TransformPoint({5, 0, 0}), 1e-5f, "and moves with the parent");
}

TEST_F(TransformTest, NestedParentsComposeAndInvert) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    Transform* c = Make("c", b);
    a->SetPosition({0, 1, 0});
    a->SetLocalEulerAngles({0, 0, 45});
    b->SetLocalPosition({2, 0, 0});
    // A non-uniform scale makes the order of scale and rotation matter. The point (0,1,0) set for
    // c below becomes (2,3,0) in a's space, and about (-0.71, 4.54, 0) in the world after the 45
    // degree roll and the shift.
    b->SetLocalScale({1, 3, 1});
    c->SetLocalPosition({0, 1, 0});
    const glm::vec3 p(0.5f, -2, 4);
    ExpectNear(c->InverseTransformPoint(c->TransformPoint(p)), p, 1e-4f, "inverse");
    // The setter takes a world position, so it has to undo both parents to find the local one.
    c->SetPosition({7, 7, 7});
    ExpectNear(c->position(), {7, 7, 7}, 1e-4f, "SetPosition under rotated and scaled parents");
    c->SetRotation(Transform::Euler({10, 20, 30}));
    ExpectSameRotation(c->rotation(), Transform::Euler({10, 20, 30}), "SetRotation under a rotated parent");
    ExpectNear(c->forward(), c->rotation() * glm::vec3(0, 0, 1), 1e-6f, "forward");
}

TEST_F(TransformTest, SiblingOrder) {
    Transform* p = Make("p");
    Transform* a = Make("a", p);
    Transform* b = Make("b", p);
    Transform* c = Make("c", p);
    // The order goes from a, b, c to c, a, b; moving a to the end then gives c, b, a, hence the
    // indices 2 and 1 below.
    c->SetAsFirstSibling();
    EXPECT_EQ(p->GetChild(0), c);
    a->SetAsLastSibling();
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    EXPECT_TRUE(a->IsChildOf(p));
    EXPECT_FALSE(p->IsChildOf(a));
}

TEST_F(TransformTest, LocalChangesBumpTheVersion) {
    Transform* t = Make("t");
    const unsigned v = t->version();
    t->SetLocalPosition({1, 0, 0});
    t->SetLocalEulerAngles({0, 10, 0});
    t->SetLocalScale(glm::vec3(2));
    // Each of the three setters raises the version exactly once, so comparing versions reveals a
    // local change.
    EXPECT_EQ(t->version(), v + 3);
}

/*
 * Runs the small motion components frame by frame and compares the resulting transform with a
 * value worked out by hand. HeartBit and SinRotate are checked against formulas of the engine
 * clock, Rotator against elapsed seconds and RotateScript against the number of frames. Rotations
 * are compared as the angle between two orientations, since different Euler angles can describe
 * the same one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "fx/HeartBit.h"
#include "fx/RotateScript.h"
#include "fx/Rotator.h"
#include "fx/SinRotate.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

namespace {
// The angle in degrees between two orientations.
float AngleBetween(glm::quat a, glm::quat b) {
    // A quaternion and its negative are the same orientation, so the sign of the dot product is
    // dropped.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // The dot product is the cosine of half the angle: 0.5 gives 60 degrees, doubled to 120. The
    // min keeps rounding from pushing it above 1, where acos returns NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}
}  // namespace

TEST_F(EngineTest, HeartBitBreathesAroundItsBaseScale) {
    GameObject* go = world().CreateGameObject("heart");
    auto* heart = go->AddComponent<HeartBit>();
    heart->startScale = {2, 2, 1};
    float lo = 10, hi = 0;
    // At 60 frames a second this is 4 seconds, longer than the 3.14 second period of sin(2t), so
    // both ends of the swing, 1.8 and 2.2, are reached.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const float expected = 2.0f * (1.0f + 0.1f * static_cast<float>(std::sin(Time::timeAsDouble * 2.0)));
        EXPECT_NEAR(go->transform->localScale().x, expected, 1e-4f);
        lo = std::min(lo, go->transform->localScale().x);
        hi = std::max(hi, go->transform->localScale().x);
    }
    EXPECT_NEAR(lo, 1.8f, 0.01f);
    EXPECT_NEAR(hi, 2.2f, 0.01f);

    // With no amplitude the scale must equal startScale exactly.
    heart->size = 0;
    Frames(5);
    EXPECT_EQ(go->transform->localScale(), glm::vec3(2, 2, 1));
}

TEST_F(EngineTest, RotateScriptStepsEveryFrameAndKeepsTurningPastTheVertical) {
    GameObject* go = world().CreateGameObject("spinner");
    auto* spin = go->AddComponent<RotateScript>();
    spin->rotMeasure = {1, 0, 0};
    spin->rotSpeed = {3, 0, 0};
    Frames(40);  // 120 degrees about x, through the point where Euler angles fold
    EXPECT_LT(AngleBetween(go->transform->localRotation(), Transform::Euler({120, 0, 0})), 0.05f);
    // Twice the frame rate, twice the speed: the step is per frame.
    Frames(20, 1.0f / 120.0f);
    // Another 20 frames of 3 degrees bring the 120 to 180, although they last only half as long.
    EXPECT_LT(AngleBetween(go->transform->localRotation(), Transform::Euler({180, 0, 0})), 0.05f);

    spin->rotMeasure = {0, 2, 1};
    spin->rotSpeed = {0, 5, -4};
    go->transform->SetLocalEulerAngles({0, 0, 0});
    Frames(3);
    // The step is measure times speed on each axis: 3 frames of 2 * 5 give 30 about y, and 3 of 1
    // * -4 give -12 about z.
    EXPECT_LT(AngleBetween(go->transform->localRotation(), Transform::Euler({0, 30, -12})), 0.05f);
}

TEST_F(EngineTest, RotatorTurnsAboutItsOwnAxisAtItsSpeed) {
    GameObject* go = world().CreateGameObject("wheel");
    go->transform->SetLocalEulerAngles({90, 0, 0});
    auto* rot = go->AddComponent<Rotator>();
    rot->speed = 45;
    Seconds(1);
    // No axis has been set yet, so the speed alone must not turn the wheel.
    EXPECT_LT(AngleBetween(go->transform->localRotation(), Transform::Euler({90, 0, 0})), 1e-3f)
        << "zero axis";

    rot->axis = {0, 0, 2};  // length does not matter
    const glm::quat before = go->transform->localRotation();
    Seconds(2);
    // 45 degrees a second for 2 seconds is 90. The turn is multiplied on the right, which makes it
    // about the wheel's own z axis and not the parent's.
    const glm::quat expected = before * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    EXPECT_LT(AngleBetween(go->transform->localRotation(), expected), 0.05f);
}

TEST_F(EngineTest, SinRotateSwingsEachAxisAroundItsStartOrientation) {
    GameObject* go = world().CreateGameObject("sign");
    go->transform->SetLocalEulerAngles({10, 20, 0});
    auto* sin = go->AddComponent<SinRotate>();
    sin->speed = {1, 0, 3};
    sin->measure = {15, 40, 5};
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        const double t = Time::timeAsDouble;
        // The y speed is 0, so its sine stays 0 and the angle remains 20 despite the measure of
        // 40.
        const glm::vec3 expected(10 + std::sin(t) * 15, 20, std::sin(3 * t) * 5);
        EXPECT_LT(AngleBetween(go->transform->localRotation(), Transform::Euler(expected)), 0.01f);
    }
}

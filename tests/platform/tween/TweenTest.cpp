/*
 * Steps a running engine frame by frame and checks what tweens write, when they end and whether
 * their completion callback runs. The fixture creates an object with a Holder component, and
 * FloatTo starts a linear tween on its float, with options chained on the returned reference.
 * Tests then advance time with Frames, mostly in 1/64 s steps, and compare with start plus change
 * times the eased progress. Some act between steps by killing tweens, destroying the target or
 * changing the time scale.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/routine/Routine.h"
#include "support/EngineTest.h"

namespace {
// A float property on a scene object, so tweens have a target that can be destroyed.
class Holder : public Component {
public:
    float value = 0;
    // Lets a test run code inside a frame's Update instead of between frames.
    std::function<void(Holder&)> onFirstUpdate;
    void Update() override {
        // The member is emptied before the call, so the callback runs once, and since the running
        // function is the moved-out temporary, it may assign a new one.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)(*this);
    }
};

class TweenTest : public EngineTest {
protected:
    TweenTest() {
        go = world().CreateGameObject("target");
        holder = go->AddComponent<Holder>();
    }
    // The getter and setter copy the holder pointer, so a running tween stays tied to its
    // component even if the member is reassigned. Callers may replace the linear ease by chaining
    // another SetEase.
    Tween& FloatTo(float end, float duration) {
        return tween::Float(
                   holder, [h = holder] { return h->value; }, [h = holder](float v) { h->value = v; }, end,
                   duration)
            .SetEase(Ease::Linear);
    }
    // Plain pointers to objects of the current world. A test that replaces the engine has to
    // create both again.
    GameObject* go;
    Holder* holder;
};

// 1/64 s frames add up exactly in binary floating point, so frame counts land on whole seconds.
constexpr float kDt = 1.0f / 64.0f;
}  // namespace

TEST_F(TweenTest, LinearTweenInterpolatesAndLandsOnTheEndValue) {
    bool completed = false;
    FloatTo(10, 1).OnComplete([&] { completed = true; });
    Frames(32, kDt);
    EXPECT_NEAR(holder->value, 5, 1e-4);
    EXPECT_FALSE(completed);
    Frames(32, kDt);
    EXPECT_FLOAT_EQ(holder->value, 10);
    EXPECT_TRUE(completed);
    // A finished tween must be gone from the count by the end of the frame that completed it.
    EXPECT_EQ(engine->tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, PropertyFollowsStartPlusChangeTimesEase) {
    holder->value = 2;
    FloatTo(6, 1).SetEase(Ease::OutQuad);
    Frames(16, kDt);
    // 16 frames are a quarter of the duration, where OutQuad is 0.4375, so the value is 2 + 4 *
    // 0.4375 = 3.75.
    EXPECT_NEAR(holder->value, 2 + 4 * Evaluate(Ease::OutQuad, 0.25f), 1e-4);
}

TEST_F(TweenTest, TweenMadeInUpdateTimesFromThatFrame) {
    // A tween and a Wait of the same length started side by side must end on the same frame.
    int tweenEnd = -1, waitEnd = -1;
    holder->onFirstUpdate = [&](Holder& h) {
        FloatTo(1, 1).OnComplete([&] { tweenEnd = Time::frameCount; });
        // The coroutine lambda takes a pointer argument and captures nothing. Captures would live
        // in the lambda object, which is gone after this statement, while parameters are kept in
        // the coroutine frame until it resumes.
        h.StartRoutine("wait", [](int* out) -> Routine {
            co_await Wait(1);
            *out = Time::frameCount;
        }(&waitEnd));
    };
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(holder->value, 0) << "no time has passed for the tween yet";
    Frames(32, kDt);
    EXPECT_NEAR(holder->value, 0.5f, 1e-4);
    Frames(40, kDt);
    // Both start in frame 1 and need 64 more frames of 1/64 s, hence 65.
    EXPECT_EQ(tweenEnd, 65);
    EXPECT_EQ(waitEnd, 65);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds) {
    FloatTo(10, 1).SetDelay(1);
    Frames(32, kDt);
    holder->value = 3;  // changed during the delay: the tween must start from here
    // 63 frames have now passed, one short of the one second delay.
    Frames(31, kDt);
    EXPECT_FLOAT_EQ(holder->value, 3) << "nothing is written during the delay";
    // The first of these frames ends the delay and the other 32 are half the duration: 3 + (10 -
    // 3) * 0.5 = 6.5.
    Frames(1 + 32, kDt);
    EXPECT_NEAR(holder->value, 6.5f, 1e-4);
    Frames(32, kDt);
    EXPECT_FLOAT_EQ(holder->value, 10);
}

TEST_F(TweenTest, KillStopsWithoutCompleting) {
    bool completed = false;
    FloatTo(10, 1).OnComplete([&] { completed = true; });
    FloatTo(10, 1).SetId("other");
    Frames(16, kDt);
    // Killing by target takes both tweens, with or without an id, and returns how many it stopped.
    EXPECT_EQ(tween::Kill(holder), 2);
    const float frozen = holder->value;
    Frames(100, kDt);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(holder->value, frozen);
    EXPECT_FALSE(engine->tweens().IsTweening(holder));
    EXPECT_EQ(tween::Kill(holder), 0);
}

TEST_F(TweenTest, KillByIdLeavesOtherTweens) {
    float other = 0;
    FloatTo(10, 1).SetId("pulse");
    // The target is still holder although the value written is a local variable: the accessors
    // alone decide what changes.
    tween::Float(
        holder, [&] { return other; }, [&](float v) { other = v; }, 1, 1);
    EXPECT_EQ(tween::Kill("pulse"), 1);
    Frames(64, kDt);
    EXPECT_FLOAT_EQ(holder->value, 0);
    EXPECT_FLOAT_EQ(other, 1);
}

TEST_F(TweenTest, LoopsRestartAndPingPong) {
    struct Case {
        int loops;
        LoopType type;
        int frames;
        float value;
        bool done;
    };
    // One pass is 64 frames. 80 frames are 1.25 passes, so Restart shows a quarter of the way,
    // 2.5. 720 are 11.25 passes, and after 11 full ones the ping-pong is a quarter of the way
    // back, 7.5.
    const Case cases[] = {
        {2, LoopType::Yoyo, 96, 5, false},   // on the way back
        {2, LoopType::Yoyo, 128, 0, true},   // a ping-pong pair returns to the start
        {3, LoopType::Yoyo, 192, 10, true},  // an odd count ends at the end value
        {3, LoopType::Restart, 80, 2.5f, false},   {3, LoopType::Restart, 192, 10, true},
        {-1, LoopType::Restart, 656, 2.5f, false},  // endless: still going after 10 passes
        {-1, LoopType::Yoyo, 720, 7.5f, false},     // endless ping-pong, pass 11 is backward
    };
    for (const Case& c : cases) {
        // Assigning directly would construct the new engine before the old one is destroyed.
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        go = world().CreateGameObject("target");
        holder = go->AddComponent<Holder>();
        int completions = 0;
        FloatTo(10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        Frames(c.frames, kDt);
        EXPECT_NEAR(holder->value, c.value, 1e-3) << c.loops << " loops, " << c.frames << " frames";
        EXPECT_EQ(completions, c.done ? 1 : 0) << c.loops << " loops, " << c.frames << " frames";
        // A finite case caught midway could complete in the extra frames, so the last check is
        // only for finished and endless ones.
        if (!c.done && c.loops > 0) continue;
        Frames(64, kDt);
        EXPECT_EQ(completions, c.done ? 1 : 0) << "completes once, or never when endless";
    }
}

TEST_F(TweenTest, TweenOnDestroyedTargetEndsQuietly) {
    bool completed = false;
    FloatTo(10, 1).OnComplete([&] { completed = true; });
    tween::LocalMove(go->transform, glm::vec3(5, 0, 0), 1);
    Frames(8, kDt);
    // Both tweens are midway here, one aimed at the component and one at the transform, and both
    // must end without the callback.
    Destroy(go);
    Frames(100, kDt);
    EXPECT_FALSE(completed);
    EXPECT_EQ(engine->tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, KeepsRunningOnAnInactiveTarget) {
    go->SetActive(false);
    FloatTo(10, 1);
    Frames(64, kDt);
    EXPECT_FLOAT_EQ(holder->value, 10);
}

TEST_F(TweenTest, RotationTurnsTheShortWay) {
    Transform* t = go->transform;
    // From 350 to 10 degrees is 20 degrees through zero, or 340 the other way.
    t->SetLocalEulerAngles({0, 350, 0});
    tween::LocalRotate(t, glm::vec3(0, 10, 0), 1).SetEase(Ease::Linear);
    const glm::quat start = Transform::Euler({0, 350, 0});
    for (int i = 0; i < 8; ++i) {
        Frames(8, kDt);
        const float turned = glm::degrees(glm::angle(glm::inverse(start) * t->localRotation()));
        // A quaternion and its negative are the same rotation, but glm::angle reports a for one
        // and 360 - a for the other, so the smaller is taken. The long way round would exceed the
        // limit.
        EXPECT_LE(std::min(turned, 360 - turned), 20.01f) << "frame " << (i + 1) * 8;
    }
    EXPECT_NEAR(t->localEulerAngles().y, 10, 1e-2);
    // Half way along the short path the object faces straight ahead, not backward.
    t->SetLocalEulerAngles({0, 350, 0});
    tween::LocalRotate(t, glm::vec3(0, 10, 0), 1).SetEase(Ease::Linear);
    Frames(32, kDt);
    const glm::vec3 f = t->localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.z, 1, 1e-4);
}

TEST_F(TweenTest, PunchSwingsTowardTheEndAndReturns) {
    Transform* t = go->transform;
    t->SetLocalPosition({1, 2, 3});
    tween::LocalMove(t, glm::vec3(1, 2, 6), 2).SetEase(Ease::Punch);
    float highest = 0;
    // Stops one frame short of the 128 that make up two seconds, so the landing can be checked on
    // its own with an exact comparison.
    for (int i = 0; i < 127; ++i) {
        Frames(1, kDt);
        const float u = static_cast<float>(i + 1) / 128.0f;
        ASSERT_NEAR(t->localPosition().z, 3 + 3 * Evaluate(Ease::Punch, u), 1e-4) << "u=" << u;
        highest = std::max(highest, t->localPosition().z);
    }
    // The first swing peaks near 3 + 3 * 0.58, about 4.7.
    EXPECT_GT(highest, 4.5f);
    Frames(1, kDt);
    EXPECT_EQ(t->localPosition(), glm::vec3(1, 2, 3));
}

TEST_F(TweenTest, MoveScaleAndVectorProperties) {
    Transform* parent = world().CreateGameObject("parent")->transform;
    parent->SetPosition({10, 0, 0});
    go->transform->SetParent(parent, false);
    tween::Move(go->transform, glm::vec3(0, 4, 0), 1).SetEase(Ease::Linear);
    tween::Scale(go->transform, 3, 1).SetEase(Ease::Linear);
    glm::vec2 anchored(0);
    tween::Vec2(
        holder, [&] { return anchored; }, [&](glm::vec2 v) { anchored = v; }, {8, -4}, 1)
        .SetEase(Ease::Linear);
    Frames(32, kDt);
    // The child starts at world (10, 0, 0), so this midpoint shows that Move works in world space.
    // With a local end position it would be at (10, 2, 0).
    EXPECT_NEAR(glm::distance(go->transform->position(), glm::vec3(5, 2, 0)), 0, 1e-4);
    EXPECT_NEAR(go->transform->localScale().y, 2, 1e-4);
    EXPECT_NEAR(anchored.x, 4, 1e-4);
    Frames(32, kDt);
    EXPECT_NEAR(glm::distance(go->transform->position(), glm::vec3(0, 4, 0)), 0, 1e-4);
}

TEST_F(TweenTest, TimeScaleFreezesAndSpeedsTweens) {
    FloatTo(10, 1);
    Time::timeScale = 0;
    Frames(64, kDt);
    EXPECT_FLOAT_EQ(holder->value, 0);
    Time::timeScale = 2;
    Frames(16, kDt);
    // 16 frames at double speed are half a second, so the 64 frozen frames counted for nothing.
    EXPECT_NEAR(holder->value, 5, 1e-4);
}

TEST_F(TweenTest, UnscaledTweenRunsAtTimeScaleZero) {
    FloatTo(10, 1).SetUnscaled();
    Time::timeScale = 0;
    Frames(64, kDt);
    EXPECT_FLOAT_EQ(holder->value, 10);
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
    FloatTo(10, 1).OnComplete([&] { FloatTo(0, 1); });
    Frames(64 + 32, kDt);
    // The second tween starts at 10 in frame 64 and takes no time from that frame. One extra step
    // would give about 4.84 here.
    EXPECT_NEAR(holder->value, 5, 1e-4);
    Frames(32, kDt);
    EXPECT_FLOAT_EQ(holder->value, 0);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEnd) {
    bool completed = false;
    FloatTo(7, 0).OnComplete([&] { completed = true; });
    // A single frame has to be enough, and progress cannot come from dividing by the duration.
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(holder->value, 7);
    EXPECT_TRUE(completed);
}

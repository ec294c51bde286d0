// One frame of the main loop: the order of its passes, the fixed steps and the clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"
#include "support/EngineTest.h"

namespace {
// Writes its callbacks into a list it does not own. out has to be set before the first frame and
// outlive the component, because the callbacks use it unchecked.
class Probe : public Component {
public:
    std::vector<std::string>* out = nullptr;
    void Update() override { out->push_back("Update"); }
    void LateUpdate() override { out->push_back("LateUpdate"); }
    void OnDestroy() override { out->push_back("destroy"); }
};

class FrameTest : public EngineTest {
protected:
    // Ends the engine while order still exists; left to the base class, OnDestroy would write to a
    // vector already destroyed.
    ~FrameTest() override { engine.reset(); }
    int CountFixedSteps(int frames, float dt) {
        int steps = 0;
        // The handler captures the local steps by reference, so it must be removed before
        // returning.
        const int id = engine->AddFixedStepHandler([&](float step) {
            EXPECT_FLOAT_EQ(step, 0.02f);
            EXPECT_FLOAT_EQ(Time::deltaTime, 0.02f);
            ++steps;
        });
        Frames(frames, dt);
        engine->RemoveFixedStepHandler(id);
        return steps;
    }
    std::vector<std::string> order;
};
}  // namespace

TEST_F(FrameTest, PassesRunInTheirOrder) {
    GameObject* go = world().CreateGameObject("probe");
    Probe* p = go->AddComponent<Probe>();
    p->out = &order;
    // Runs one frame and clears its entries, so that first-frame work doesn't enter the recorded
    // order.
    Frames(1);
    order.clear();

    engine->SetInputHook([&] { order.push_back("input"); });
    engine->SetRenderHook([&] { order.push_back("render"); });
    const int fixed = engine->AddFixedStepHandler([&](float) { order.push_back("fixed"); });
    // The vector comes in as a parameter, which the coroutine frame keeps. A capture would live in
    // the temporary lambda, which is gone by the time the routine resumes.
    p->StartRoutine("r", [](std::vector<std::string>* o) -> Routine {
        co_await NextFrame();
        o->push_back("routine");
    }(&order));
    bool tweened = false;
    tween::Float(
        p, [] { return 0.0f; },
        [&](float) {
            if (!std::exchange(tweened, true)) order.push_back("tween");
        },
        1, 10);
    engine->mainThread().Post([&] { order.push_back("queue"); });
    // Asked for before the frame, yet the probe still gets its updates: "destroy" comes after the
    // queue.
    Destroy(go);
    // 0.02 s is one fixed step, so "fixed" appears exactly once.
    Frames(1, 0.02f);
    engine->RemoveFixedStepHandler(fixed);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "fixed", "Update", "routine", "tween", "LateUpdate",
                                               "queue", "destroy", "render"}));
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
    // 60 frames of 1/60 s make 1 s of game time, or 50 steps of 0.02 s; at scale 2 it is 2 s and
    // 100 steps.
    EXPECT_EQ(CountFixedSteps(60, 1.0f / 60), 50);
    Time::timeScale = 2;
    EXPECT_EQ(CountFixedSteps(60, 1.0f / 60), 100);
    Time::timeScale = 0;
    EXPECT_EQ(CountFixedSteps(60, 1.0f / 60), 0);
    Time::timeScale = 1;
    // A frame of 1 s owes 50 steps but gets the maximum. The next one adds 0.01 s, half a step, so
    // a step there would have to come from time carried over.
    EXPECT_EQ(CountFixedSteps(1, 1), Engine::kMaxFixedStepsPerFrame) << "a stall does not spiral";
    EXPECT_EQ(CountFixedSteps(1, 0.01f), 0) << "the backlog of the stall was dropped";
}

TEST_F(FrameTest, ClockAdvancesScaledAndUnscaled) {
    Time::timeScale = 2;
    Frames(30, 1.0f / 60);
    EXPECT_EQ(Time::frameCount, 30);
    EXPECT_NEAR(Time::timeAsDouble, 1, 1e-6);
    EXPECT_NEAR(Time::time, 1, 1e-6);
    EXPECT_NEAR(Time::unscaledTimeAsDouble, 0.5, 1e-6);
    EXPECT_FLOAT_EQ(Time::deltaTime, 2.0f / 60);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 1.0f / 60);
}

TEST_F(FrameTest, RunForStopsOnQuitAndAtTimeScaleZero) {
    Time::timeScale = 0;
    engine->RunFor(1);  // would never reach 1 s of game time; must still return
    EXPECT_EQ(Time::timeAsDouble, 0);
    Time::timeScale = 1;
    engine->AddFixedStepHandler([&](float) {
        if (Time::timeAsDouble >= 0.5) Application::Quit();
    });
    engine->RunFor(10);
    EXPECT_TRUE(engine->quitRequested());
    // Near 0.5 and not 10: the quit ended the run, not the duration.
    EXPECT_NEAR(Time::timeAsDouble, 0.5, 0.02);
}

TEST(EngineLifetime, AnOlderEngineEndingFirstTakesItsBodiesAlong) {
    auto older = std::make_unique<Engine>();
    GameObject* box = older->world().CreateGameObject("box");
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    older->RunFrames(1, 1.0f / 60.0f);
    ASSERT_EQ(PhysicsWorld::Current().bodyCount(), 1);

    auto newer = std::make_unique<Engine>();
    newer->world().CreateGameObject("floor")->AddComponent<BoxCollider>();
    newer->RunFrames(1, 1.0f / 60.0f);
    // Under the sanitizers a collider left registered would be written to after it is freed.
    older.reset();
    EXPECT_EQ(&Engine::Current(), newer.get());
    // The floor's body alone is left; the older engine's box went with its engine.
    EXPECT_EQ(PhysicsWorld::Current().bodyCount(), 1);
    newer->RunFrames(2, 1.0f / 60.0f);
}

/*
 * Starts coroutines on components, steps the engine a frame at a time and checks when each one
 * resumes and what ends it. The routines write to a Journal owned by the test, so the record
 * outlives a routine that was stopped or whose object was destroyed. Routines written as lambdas
 * take their state as parameters, not captures: parameters are copied into the coroutine's own
 * frame, while captures would die with the temporary lambda at the first suspension. Frames called
 * without a delta steps sixtieths of a second, so 60 of them make one second.
 */
#include "platform/routine/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "support/EngineTest.h"

namespace {
class Owner : public Component {};

// Each routine writes what happened, and on which frame, into a shared journal.
struct Journal {
    std::vector<std::string> events;
    // Runs parallel to events: frames[i] is the frame on which events[i] was noted.
    std::vector<int> frames;
    void Note(std::string what) {
        events.push_back(std::move(what));
        frames.push_back(Time::frameCount);
    }
};

// The text is taken by value because the routine suspends before using it; a reference to the
// caller's temporary would dangle by then. The journal is only pointed to and must outlive the
// routine.
Routine WaitThenNote(Journal* j, float seconds, std::string what) {
    co_await Wait(seconds);
    j->Note(std::move(what));
}

// Never ends by itself, so the number of notes tells exactly when something else ended it.
Routine TickEveryFrame(Journal* j, std::string what) {
    for (;;) {
        co_await NextFrame();
        j->Note(what);
    }
}

class RoutineTest : public EngineTest {
protected:
    RoutineTest() {
        go = world().CreateGameObject("owner");
        owner = go->AddComponent<Owner>();
    }
    GameObject* go;
    Owner* owner;
    Journal j;
};
}  // namespace

TEST_F(RoutineTest, WaitResumesOnTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        float dt;
        float seconds;
        int frames;  // after which it resumes
    };
    const Case cases[] = {
        {0.5f, 2, 4},         // lands exactly on 2 s
        {0.3f, 2, 7},         // 1.8 s is too early, 2.1 s is the first frame at or after
        {1.0f / 60, 2, 120},  // sixtieths do not sum to exactly 2 in floating point: still frame 120
        {0.1f, 0, 1},         // a zero wait still yields one frame
        {5.0f, 1, 1},         // a long frame covers the wait: the very next frame
    };
    for (const Case& c : cases) {
        // The old engine is destroyed before the new one is built. A plain assignment from
        // make_unique would have both alive for a moment.
        engine.reset();
        engine = std::make_unique<Engine>();
        owner = world().CreateGameObject("owner")->AddComponent<Owner>();
        Journal journal;
        // A few frames first, so that the wait is measured from its own start and not from time
        // zero.
        Frames(3, c.dt);
        const int startFrame = Time::frameCount;
        owner->StartRoutine("w", WaitThenNote(&journal, c.seconds, "resumed"));
        // Goes up to two frames past the expected one, so a late resume is reported with its frame
        // number and not just as missing.
        for (int i = 1; i <= c.frames + 2; ++i) {
            Frames(1, c.dt);
            if (!journal.events.empty()) break;
        }
        ASSERT_EQ(journal.frames.size(), 1u) << "dt " << c.dt << ", wait " << c.seconds;
        EXPECT_EQ(journal.frames[0] - startFrame, c.frames) << "dt " << c.dt << ", wait " << c.seconds;
    }
}

TEST_F(RoutineTest, NeverResumesInTheFrameItStarted) {
    struct Starter : Component {
        Journal* j = nullptr;
        void Update() override {
            // Started from inside Update, with a wait of zero: the case most likely to resume
            // within the same frame. Frame 3 is the earliest allowed.
            if (Time::frameCount == 2) StartRoutine("w", WaitThenNote(j, 0, "resumed"));
        }
    };
    go->AddComponent<Starter>()->j = &j;
    Frames(3, 1);
    ASSERT_EQ(j.frames.size(), 1u);
    EXPECT_EQ(j.frames[0], 3);
}

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
    owner->StartRoutine("w", [](Journal* jj) -> Routine {
        jj->Note("first");
        co_await NextFrame();
        jj->Note("second");
    }(&j));
    // No frame has run yet: the part before the first co_await is done by the time StartRoutine
    // returns.
    EXPECT_EQ(j.events, (std::vector<std::string>{"first"}));
    Frames(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(owner->IsRoutineRunning("w"));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaitsAndTwoDoublesThem) {
    owner->StartRoutine("w", WaitThenNote(&j, 2, "scaled"));
    owner->StartRoutine("r", [](Journal* jj) -> Routine {
        co_await WaitRealtime(0.5f);
        jj->Note("realtime");
    }(&j));
    Time::timeScale = 0;
    // Ten seconds of frames: far more than the 0.5 s real-time wait needs, while game time does
    // not move at all.
    Frames(600);
    EXPECT_EQ(j.events, (std::vector<std::string>{"realtime"})) << "only the real-time wait runs on";
    EXPECT_EQ(Time::timeAsDouble, 0);
    Time::timeScale = 2;
    // At scale 2 each frame adds 1/30 s of game time: 59 frames give about 1.97 s, and the 60th
    // reaches 2 s.
    Frames(59);
    EXPECT_EQ(j.events.size(), 1u);
    Frames(1);
    EXPECT_EQ(j.events.back(), "scaled") << "2 s of game time in 1 s of frames";
}

TEST_F(RoutineTest, StopRoutineByNameFromOutside) {
    owner->StartRoutine("a", TickEveryFrame(&j, "a"));
    owner->StartRoutine("b", TickEveryFrame(&j, "b"));
    Frames(1);
    owner->StopRoutine("a");
    EXPECT_FALSE(owner->IsRoutineRunning("a"));
    EXPECT_TRUE(owner->IsRoutineRunning("b"));
    Frames(2);
    // Within a frame routines resume in the order they were started: a and b in the first frame,
    // then b alone in the next two.
    EXPECT_EQ(j.events, (std::vector<std::string>{"a", "b", "b", "b"}));
}

TEST_F(RoutineTest, StopRoutineEndsEveryRunningInstanceOfTheName) {
    owner->StartRoutine("CreateEnum", TickEveryFrame(&j, "first"));
    owner->StartRoutine("CreateEnum", TickEveryFrame(&j, "second"));
    owner->StartRoutine("NewObjEnum", TickEveryFrame(&j, "other"));
    // Counts running instances, not names: two under one name and one under another.
    EXPECT_EQ(engine->routines().Count(), 3);
    owner->StopRoutine("CreateEnum");
    Frames(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"other"}));
}

TEST_F(RoutineTest, StopRoutineFromInsideItself) {
    owner->StartRoutine("self", [](Owner* o, Journal* jj) -> Routine {
        co_await NextFrame();
        jj->Note("before stop");
        // The routine is still executing here, and a coroutine may only be destroyed while
        // suspended. So the stop lets the body run on to its next co_await, from which it is never
        // resumed.
        o->StopRoutine("self");
        co_await NextFrame();
        jj->Note("after stop");  // must never run
    }(owner, &j));
    Frames(5);
    EXPECT_EQ(j.events, (std::vector<std::string>{"before stop"}));
    EXPECT_FALSE(owner->IsRoutineRunning("self"));
    EXPECT_EQ(engine->routines().Count(), 0);
}

TEST_F(RoutineTest, RestartingItselfByNameKeepsOnlyTheNewRun) {
    struct Restarter : Component {
        Journal* j = nullptr;
        int runs = 0;
        Routine Run() {
            // Each run keeps its own number in its coroutine frame, as the shared counter moves on
            // with the next run.
            const int run = ++runs;
            co_await NextFrame();
            j->Note("run " + std::to_string(run));
            if (run < 3) {
                // Stop has to come before start: it ends every instance of the name, so the other
                // way round it would end the new run too.
                StopRoutine("loop");
                StartRoutine("loop", Run());
            }
        }
    };
    auto* r = go->AddComponent<Restarter>();
    r->j = &j;
    r->StartRoutine("loop", r->Run());
    // Three frames are enough for three runs; the rest would show a run that should not be there.
    Frames(6);
    EXPECT_EQ(j.events, (std::vector<std::string>{"run 1", "run 2", "run 3"}));
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyTheOwnersRoutines) {
    Owner* other = world().CreateGameObject("other")->AddComponent<Owner>();
    owner->StartRoutine("a", TickEveryFrame(&j, "mine"));
    owner->StartRoutine("b", TickEveryFrame(&j, "mine"));
    // The same name as one of the first owner's routines: names belong to their owner, so this one
    // must go on.
    other->StartRoutine("a", TickEveryFrame(&j, "other"));
    owner->StopAllRoutines();
    Frames(2);
    EXPECT_EQ(j.events, (std::vector<std::string>{"other", "other"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    owner->StartRoutine("outer", [](Journal* jj) -> Routine {
        jj->Note("outer start");
        // Awaiting a routine suspends the outer one until the inner ends. The outer then goes on
        // in that same frame, which is why frame 60 adds two notes at once.
        co_await WaitThenNote(jj, 1, "inner done");
        jj->Note("outer after inner");
        co_await [](Journal* k) -> Routine {
            co_await NextFrame();
            k->Note("second inner");
        }(jj);
        jj->Note("outer end");
    }(&j));
    Frames(59);
    EXPECT_EQ(j.events, (std::vector<std::string>{"outer start"}));
    Frames(1);
    EXPECT_EQ(j.events, (std::vector<std::string>{"outer start", "inner done", "outer after inner"}));
    Frames(1);
    EXPECT_EQ(j.events.back(), "outer end");
    EXPECT_EQ(engine->routines().Count(), 0);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineEndsTheNestedOne) {
    owner->StartRoutine("outer", [](Journal* jj) -> Routine { co_await TickEveryFrame(jj, "inner"); }(&j));
    Frames(2);
    owner->StopRoutine("outer");
    Frames(3);
    // One note from each of the two frames before the stop. The inner routine has no name of its
    // own to stop it by; it ends with the outer.
    EXPECT_EQ(j.events.size(), 2u);
}

TEST_F(RoutineTest, WaitUntilResumesOnTheFirstLaterFrameItHolds) {
    bool open = true;  // already true when the wait begins: still waits one frame
    owner->StartRoutine("u", [](bool* flag, Journal* jj) -> Routine {
        co_await WaitUntil([flag] { return *flag; });
        jj->Note("first");
        *flag = false;
        co_await WaitUntil([flag] { return *flag; });
        jj->Note("second");
    }(&open, &j));
    EXPECT_TRUE(j.events.empty());
    Frames(1);
    EXPECT_EQ(j.frames, (std::vector<int>{1}));
    // The flag is false again, so five frames pass without a resume. It is opened after frame 6,
    // hence the 7 below.
    Frames(5);
    EXPECT_EQ(j.events.size(), 1u);
    open = true;
    Frames(1);
    EXPECT_EQ(j.frames, (std::vector<int>{1, 7}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
    owner->StartRoutine("a", TickEveryFrame(&j, "a"));
    Frames(1);
    go->SetActive(false);
    // Deactivation stops the routine at once, without waiting for a frame.
    EXPECT_FALSE(owner->IsRoutineRunning("a"));
    Frames(2);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(j.events.size(), 1u) << "a routine stopped by deactivation does not come back";

    owner->StartRoutine("b", TickEveryFrame(&j, "b"));
    // Destruction is deferred, so b still ticks once in the coming frame: one note from a and one
    // from b make the two expected.
    Destroy(go);
    Frames(3);
    EXPECT_EQ(j.events.size(), 2u) << "runs in the frame of the Destroy call, then ends";
    EXPECT_EQ(engine->routines().Count(), 0);
}

TEST_F(RoutineTest, DeactivatingTheParentStopsAChildsRoutines) {
    // Parented through the transform: the child is not switched off itself, only by way of its
    // parent.
    GameObject* child = world().CreateGameObject("child", go->transform);
    Owner* c = child->AddComponent<Owner>();
    c->StartRoutine("a", TickEveryFrame(&j, "child"));
    go->SetActive(false);
    Frames(2);
    EXPECT_TRUE(j.events.empty());
}

TEST_F(RoutineTest, StartOnAnInactiveObjectDoesNothing) {
    go->SetActive(false);
    // The start is dropped, not put off: activating the object afterwards does not bring the
    // routine to life.
    owner->StartRoutine("a", TickEveryFrame(&j, "a"));
    go->SetActive(true);
    Frames(2);
    EXPECT_TRUE(j.events.empty());
    EXPECT_FALSE(owner->IsRoutineRunning("a"));
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    LogCapture log;
    owner->StartRoutine("Pour", []() -> Routine {
        co_await NextFrame();
        // Thrown after a suspension, so it surfaces while the engine resumes the routine. It must
        // not escape from Frames.
        throw std::runtime_error("boom");
    }());
    Frames(2);
    EXPECT_TRUE(log.Contains("Routine Pour failed: boom"));
    EXPECT_FALSE(owner->IsRoutineRunning("Pour"));
}

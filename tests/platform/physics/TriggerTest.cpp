/*
 * Drives scenes in which something enters, rests in or leaves a trigger zone, and checks the
 * enter, stay and exit events that recorders on either side log. Each test builds its scene, runs
 * the engine by seconds or frames, and then reads the recorders' logs or their condensed shape, in
 * which a run of stays shows as one word. Stay counts are compared with the physics steps run over
 * the same stretch, so they hold at any frame or time scale. The parameterised end cases change
 * one side of a settled pair and check the exit on the sides expected to hear it.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace {

// Checks one pair's events: an enter, then one stay on every following step, then at most one exit.
void ExpectWellFormed(const std::vector<TriggerRecorder::Entry>& log, bool expectExit) {
    // An ASSERT in a helper returns from the helper alone, which is enough here to keep front()
    // off an empty log; the calling test goes on.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().what, "enter");
    int step = log.front().step;
    for (size_t i = 1; i < log.size(); ++i) {
        const auto& e = log[i];
        if (e.what == "exit") {
            EXPECT_EQ(i, log.size() - 1) << "nothing may follow the exit";
            // An exit may share its step number with the last stay, so it need not be one higher:
            // enter 7, stay 8, stay 9, exit 9 passes, and so does exit 10.
            EXPECT_GE(e.step, step);
            continue;
        }
        EXPECT_EQ(e.what, "stay") << "at entry " << i;
        // The first stay belongs to the step after the enter, not to the same one. A skipped step
        // fails here just as a doubled stay does.
        EXPECT_EQ(e.step, step + 1) << "one stay per physics step, at entry " << i;
        step = e.step;
    }
    EXPECT_EQ(log.back().what == "exit", expectExit);
}

}  // namespace

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(TriggerTest, EnterStayEveryStepThenExitOnBothSides) {
    // Set before anything moves, so the whole run is at one scale. The checks below count steps
    // rather than assume a number of them.
    Time::timeScale = GetParam();
    Floor();
    GameObject* zone = Trigger("zone", {0, 1, 0}, {3, 2, 3});
    auto* zoneLog = zone->AddComponent<TriggerRecorder>();
    GameObject* ball = Ball("ball", {0, 4, 0});
    auto* ballLog = ball->AddComponent<TriggerRecorder>();

    Seconds(2);
    ASSERT_GE(zoneLog->Count("enter"), 1);
    // Both baselines are read while the ball is already inside, so the second that follows must
    // add exactly one stay for each step it runs.
    const int before = zoneLog->Count("stay");
    const int stepsBefore = Steps();
    Seconds(1);
    EXPECT_EQ(zoneLog->Count("stay") - before, Steps() - stepsBefore);

    // The zone reaches 1.5 out from its centre, so x = 10 is well clear of it. The ball jumps
    // there without passing through the space between.
    ball->transform->SetPosition({10, 0.5f, 0});
    Frames(3);
    ExpectWellFormed(zoneLog->log, true);
    ExpectWellFormed(ballLog->log, true);
    EXPECT_EQ(zoneLog->Shape(), "enter stay exit");
    EXPECT_EQ(zoneLog->log.front().other, "ball");
    EXPECT_EQ(ballLog->log.front().other, "zone");
    EXPECT_EQ(zoneLog->log.size(), ballLog->log.size());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, TriggerTest, ::testing::Values(1.0f, 2.0f));

// A sleeping body is not being simulated, yet its pair with the zone must go on producing a stay
// for each step.
TEST_F(PhysicsTest, SleepingBodyInsideTriggerStillStays) {
    Floor();
    GameObject* zone = Trigger("zone", {0, 1, 0}, {3, 2, 3});
    auto* log = zone->AddComponent<TriggerRecorder>();
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    Seconds(5);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    const int stays = log->Count("stay");
    const int steps = Steps();
    Seconds(1);
    EXPECT_EQ(log->Count("stay") - stays, Steps() - steps);
}

TEST_F(PhysicsTest, TriggerMadeAroundASleepingBodySeesIt) {
    Floor();
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    Seconds(5);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    // The zone comes after the body has fallen asleep, so the pair must be found from the
    // trigger's side: nothing about the ball changes to prompt a search.
    GameObject* zone = Trigger("zone", {0, 1, 0}, {3, 2, 3});
    auto* log = zone->AddComponent<TriggerRecorder>();
    Frames(3);
    EXPECT_EQ(log->Shape(), "enter stay");
}

TEST_F(PhysicsTest, KinematicBodyMovedByItsTransformReportsTriggers) {
    GameObject* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<TriggerRecorder>();
    GameObject* mover = Box("mover", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    mover->GetComponent<Rigidbody>()->isKinematic = true;
    Frames(3);
    EXPECT_TRUE(log->log.empty());
    // The zone spans -1 to 1 in x. The mover, 0.25 to each side, goes from 5 to 0.5 and then to
    // -5, so it is outside, inside and outside again without ever having a velocity set.
    mover->transform->SetPosition({0.5f, 0, 0});
    Frames(3);
    mover->transform->SetPosition({-5, 0, 0});
    Frames(3);
    EXPECT_EQ(log->Shape(), "enter stay exit");
}

TEST_F(PhysicsTest, StaticCollidersWithoutBodiesReportNothing) {
    GameObject* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
    auto* log = zone->AddComponent<TriggerRecorder>();
    // The last argument leaves the wall without a Rigidbody. It sits wholly inside the zone, so
    // only the lack of a body on both sides explains the silence.
    Box("wall", {0, 0, 0}, {1, 1, 1}, false);
    Frames(5);
    EXPECT_TRUE(log->log.empty());
}

struct EndCase {
    const char* name;
    std::function<void(GameObject* ball, GameObject* zone)> end;
    // False means that side is not checked, because its recorder sits on the object that was
    // destroyed or deactivated; it does not assert that no exit came.
    bool zoneHearsExit;
    bool ballHearsExit;
};

// GoogleTest finds this by argument lookup and prints the case's name on failure instead of the
// struct's raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerEndTest : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TriggerEndTest, ExitWhenEitherSideGoes) {
    Floor();
    GameObject* zone = Trigger("zone", {0, 1, 0}, {3, 2, 3});
    auto* zoneLog = zone->AddComponent<TriggerRecorder>();
    GameObject* ball = Ball("ball", {0, 0.5f, 0});
    auto* ballLog = ball->AddComponent<TriggerRecorder>();
    Frames(10);
    ASSERT_EQ(zoneLog->Shape(), "enter stay");
    auto zoneEntries = zoneLog->log.size();
    auto ballEntries = ballLog->log.size();
    (void)ballEntries;
    GetParam().end(ball, zone);
    // One frame is all the exit gets: it has to arrive with the first frame after the change.
    Frames(1);
    // Copies: a recorder may be gone with its object.
    if (GetParam().zoneHearsExit) {
        // The recorder pointer is followed only when its side is expected to hear the exit, since
        // in the destroyed cases the component goes with its object.
        EXPECT_EQ(zoneLog->Shape(), "enter stay exit");
        ExpectWellFormed(zoneLog->log, true);
        zoneEntries = zoneLog->log.size();
        Frames(5);
        EXPECT_EQ(zoneLog->log.size(), zoneEntries) << "nothing after the exit";
    }
    if (GetParam().ballHearsExit) {
        EXPECT_EQ(ballLog->Shape(), "enter stay exit");
        ballEntries = ballLog->log.size();
        Frames(5);
        EXPECT_EQ(ballLog->log.size(), ballEntries);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TriggerEndTest,
    ::testing::Values(
        EndCase{"OtherDestroyed", [](GameObject* b, GameObject*) { Destroy(b); }, true, false},
        EndCase{"OtherColliderDisabled",
                [](GameObject* b, GameObject*) { b->GetComponent<Collider>()->SetEnabled(false); }, true,
                true},
        EndCase{"OtherDeactivated", [](GameObject* b, GameObject*) { b->SetActive(false); }, true, false},
        EndCase{"TriggerDisabled",
                [](GameObject*, GameObject* z) { z->GetComponent<Collider>()->SetEnabled(false); }, true,
                true},
        EndCase{"TriggerDestroyed", [](GameObject*, GameObject* z) { Destroy(z); }, false, true},
        EndCase{"OtherTeleportedAway",
                [](GameObject* b, GameObject*) {
                    b->transform->SetPosition({20, 0.5f, 0});
                },
                true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, CallbackMayDestroyReparentAndRetagTheOther) {
    Floor();
    GameObject* zone = Trigger("zone", {0, 1, 0}, {3, 2, 3});
    auto* log = zone->AddComponent<TriggerRecorder>();
    GameObject* keeper = world().CreateGameObject("keeper");
    // The callback acts on enter alone, so the exit that its own Destroy brings about does not
    // reparent and destroy the ball a second time.
    log->onEvent = [&](const std::string& what, Collider& other) {
        if (what != "enter") return;
        other.gameObject->tag = "none";
        other.transform->SetParent(keeper->transform);
        Destroy(other.gameObject);
    };
    // Different heights make the balls arrive at different times, so the second enters after the
    // first has already been changed and destroyed from inside a callback.
    Ball("ball", {0, 3, 0});
    Ball("ball2", {0.2f, 5, 0});
    Seconds(2);
    ASSERT_EQ(log->Count("enter"), 2);
    EXPECT_EQ(log->Count("exit"), 2);
    for (const char* name : {"ball", "ball2"}) {
        // The two balls' events may interleave in the zone's log, so each ball's entries are
        // picked out by name before the one-stay-per-step rule is applied.
        std::vector<TriggerRecorder::Entry> mine;
        for (const auto& e : log->log)
            if (e.other == name) mine.push_back(e);
        ExpectWellFormed(mine, true);
    }
}

TEST_F(PhysicsTest, OnlyTrueOverlapsCountNotBoundingBoxes) {
    GameObject* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
    zone->transform->SetEulerAngles({0, 45, 0});
    auto* log = zone->AddComponent<TriggerRecorder>();
    // Turned by 45 degrees, the box covers |x| + |z| up to about 1.414. At (1, 1) the sum is 2,
    // which leaves the centre about 0.41 from the face, more than 0.2; at (0.7, 0.7) the sum is
    // 1.4, just inside.
    GameObject* ball = Ball("ball", {1.0f, 0, 1.0f}, 0.2f);
    ball->GetComponent<Rigidbody>()->isKinematic = true;
    Frames(3);
    EXPECT_TRUE(log->log.empty()) << "inside the rotated box's bounds, outside the box";
    ball->transform->SetPosition({0.7f, 0, 0.7f});
    Frames(2);
    EXPECT_EQ(log->Shape(), "enter stay");
}

TEST_F(PhysicsTest, TriggerCarriedByAKinematicBodyMeetsAnotherTrigger) {
    GameObject* zone = Trigger("zone", {0, 0, 0}, {2, 2, 2});
    auto* zoneLog = zone->AddComponent<TriggerRecorder>();
    GameObject* hand = Trigger("hand", {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    // The body is what lets two triggers report each other: a pair in which neither side has one
    // gives no events.
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    auto* handLog = hand->AddComponent<TriggerRecorder>();
    Frames(2);
    hand->transform->SetPosition({0.5f, 0, 0});
    Frames(3);
    EXPECT_EQ(zoneLog->Shape(), "enter stay");
    EXPECT_EQ(handLog->Shape(), "enter stay");
    EXPECT_EQ(zoneLog->Count("stay"), handLog->Count("stay"))
        << "one event per pair and step, not one per trigger";
}

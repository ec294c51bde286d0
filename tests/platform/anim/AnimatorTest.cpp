/*
 * Checks when an Animator state fires its timed events and when it stops playing. Each test adds a
 * state whose callbacks note a name in a list, plays it, lets frames pass and compares the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

class AnimatorTest : public EngineTest {
protected:
    void SetUp() override { animator = world().CreateGameObject("Animated")->AddComponent<Animator>(); }
    // Copies the name into the callback, which runs long after the argument is gone.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { fired.push_back(what); };
    }
    Animator* animator = nullptr;
    std::vector<std::string> fired;
};

TEST_F(AnimatorTest, EventsFireOnceInTimeOrderAsGameTimePasses) {
    // Given out of order on purpose. The two events at 0.5 must keep the order they were added in,
    // and the one at 1.0 must still fire although the state ends there.
    animator->AddState("Show", 1.0f,
                       {{0.5f, Note("b")}, {0.1f, Note("a")}, {0.5f, Note("c")}, {1.0f, Note("end")}});
    Frames(10);
    EXPECT_TRUE(fired.empty());  // nothing before Play
    animator->Play("Show");
    Seconds(0.3);
    EXPECT_EQ(fired, (std::vector<std::string>{"a"}));
    Seconds(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b", "c", "end"}));
    EXPECT_FALSE(animator->isPlaying());
    Seconds(1.0);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(AnimatorTest, AnEventThatHidesTheObjectEndsThePass) {
    animator->AddState("Show", 1.0f,
                       {{0.1f, [this] { animator->gameObject->SetActive(false); }}, {0.1f, Note("late")}});
    animator->Play("Show");
    // One frame of 0.5 s crosses both events at 0.1, so "late" is already due when the first one
    // hides the object.
    Frames(1, 0.5f);
    EXPECT_TRUE(fired.empty());
    animator->gameObject->SetActive(true);
    Seconds(1.0);
    EXPECT_TRUE(fired.empty());  // leaving the scene stopped the state
}

TEST_F(AnimatorTest, PlayingAgainRestartsFromTheBeginning) {
    animator->AddState("Show", 1.0f, {{0.2f, Note("a")}});
    animator->Play("Show");
    Seconds(0.5);
    animator->Play("Show");
    Seconds(0.5);
    // Each run of 0.5 s passes the event at 0.2 once; carrying on from 0.5 would have fired it
    // only once in total.
    EXPECT_EQ(fired.size(), 2u);
    animator->Play("Unknown");
    EXPECT_EQ(animator->currentState, "Unknown");
    EXPECT_FALSE(animator->isPlaying());
}

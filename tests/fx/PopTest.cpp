#include <gtest/gtest.h>

#include "fx/PopAndGone.h"
#include "fx/PopObject.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace {
void ExpectScale(const Transform* t, glm::vec3 expected, float tolerance = 1e-4f) {
    const glm::vec3 s = t->localScale();
    EXPECT_NEAR(s.x, expected.x, tolerance);
    EXPECT_NEAR(s.y, expected.y, tolerance);
    EXPECT_NEAR(s.z, expected.z, tolerance);
}
}  // namespace

class PopAndGoneTest : public EngineTest {
protected:
    PopAndGone* MakePopup(bool disableGone) {
        // Built inactive, as the floating text holder waits in the scene until a text is shown.
        GameObject* go = world().CreateGameObject<RectTransform>("textHolder");
        go->SetActive(false);
        auto* pop = go->AddComponent<PopAndGone>();
        pop->disableGone = disableGone;
        return pop;
    }
};

TEST_F(PopAndGoneTest, WithAllTimesZeroItShowsAndHidesWithinAFewFrames) {
    PopAndGone* pop = MakePopup(true);
    pop->gameObject->SetActive(true);
    ExpectScale(pop->transform, {0, 0, 1});
    bool reachedFullSize = false;
    int frames = 0;
    while (pop->gameObject->activeSelf() && frames < 10) {
        Frames(1);
        ++frames;
        EXPECT_FLOAT_EQ(pop->transform->localScale().z, 1.0f);
        reachedFullSize = reachedFullSize || pop->transform->localScale().x == 1.0f;
    }
    EXPECT_FALSE(pop->gameObject->activeSelf());
    EXPECT_LE(frames, 5);
    EXPECT_TRUE(reachedFullSize);
}

TEST_F(PopAndGoneTest, WithDisableGoneOffItStaysActiveAtZeroSize) {
    PopAndGone* pop = MakePopup(false);
    pop->gameObject->SetActive(true);
    Frames(10);
    EXPECT_TRUE(pop->gameObject->activeSelf());
    ExpectScale(pop->transform, {0, 0, 1});
    EXPECT_FALSE(pop->IsRoutineRunning("PopSequence"));
}

TEST_F(PopAndGoneTest, FollowsItsTimesAndRestartsWhenEnabledAgain) {
    PopAndGone* pop = MakePopup(true);
    pop->delayTime = 0.2f;
    pop->popTime = 0.3f;
    pop->stayTime = 1.0f;
    pop->goneTime = 0.3f;
    pop->gameObject->SetActive(true);

    Seconds(0.15);
    ExpectScale(pop->transform, {0, 0, 1});
    // Tolerances of a frame: waits resume on the first frame past their time.
    Seconds(0.2);  // t = 0.35: halfway through the linear pop-in
    ExpectScale(pop->transform, {0.5f, 0.5f, 1}, 0.07f);
    Seconds(0.5);  // t = 0.85: staying
    ExpectScale(pop->transform, {1, 1, 1});
    Seconds(0.5);  // t = 1.35: halfway through the shrink-out (it began at 0.2 + 1.0)
    ExpectScale(pop->transform, {0.5f, 0.5f, 1}, 0.07f);
    EXPECT_TRUE(pop->gameObject->activeSelf());
    Seconds(0.3);
    EXPECT_FALSE(pop->gameObject->activeSelf());

    // Switched off in the middle of the pop-in and on again: it starts over from nothing, and what was
    // left of the first pop-in does not drag it along.
    pop->gameObject->SetActive(true);
    EXPECT_TRUE(pop->IsRoutineRunning("PopSequence"));
    Seconds(0.35);
    pop->gameObject->SetActive(false);
    EXPECT_FALSE(pop->IsRoutineRunning("PopSequence"));
    pop->gameObject->SetActive(true);
    ExpectScale(pop->transform, {0, 0, 1});
    Seconds(0.15);
    ExpectScale(pop->transform, {0, 0, 1});
    Seconds(0.2);
    ExpectScale(pop->transform, {0.5f, 0.5f, 1}, 0.07f);
    Seconds(1.5);
    EXPECT_FALSE(pop->gameObject->activeSelf());
}

TEST_F(EngineTest, PopObjectReenabledMidTweenRestartsFromStartScale) {
    GameObject* go = world().CreateGameObject("icon");
    go->SetActive(false);
    auto* pop = go->AddComponent<PopObject>();
    pop->startScale = {0.2f, 0.2f, 0.2f};
    pop->endScale = {1.2f, 1.2f, 1.2f};
    pop->delay = 0.1f;
    pop->time = 1.0f;
    go->SetActive(true);
    ExpectScale(go->transform, pop->startScale);
    Seconds(0.6);  // halfway
    ExpectScale(go->transform, {0.7f, 0.7f, 0.7f}, 0.03f);

    go->SetActive(false);
    go->SetActive(true);
    ExpectScale(go->transform, pop->startScale);
    Seconds(0.05);  // inside the new delay: the old tween would have kept growing it
    ExpectScale(go->transform, pop->startScale);
    Seconds(1.1);
    ExpectScale(go->transform, pop->endScale);
}

// The tutorial hand in the real game scene: level 1 and the first magnet.
#include <gtest/gtest.h>

#include "level/BoxInputDetector.h"
#include "level/BoxScript.h"
#include "level/CatchObject.h"
#include "level/ObjScript.h"
#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Text.h"
#include "powerups/HandScript.h"
#include "services/AudioManager.h"
#include "services/AudioObject.h"
#include "state/GameSceneTest.h"

namespace {
// Loads level 1 in the real game scene and checks the tutorial hand: which object and box it
// points at, how its gesture loops, when it hides, what its caption says and when a magnet brings
// it back. Each test starts from StartLevelOne, which runs the scene until the hand has had time
// to appear, then changes the level or the clock and reads the hand's state. The hand takes its
// box and obj from the level's own boxes and allObjects, so tests compare against those lists or
// empty them.
class TutorialTest : public GameSceneTest {
protected:
    // Level 1 starts by itself; the hand comes 2 s after the boxes.
    HandScript* StartLevelOne() {
        LoadGameScene(0, 1);
        // Twelve seconds of game time have to cover the boxes' arrival and the 2 s wait after it;
        // with less, the tests would read a hand that has not come out yet.
        Seconds(12);
        // The level keeps the hand; this plain pointer may be null, which is why callers assert it
        // first.
        return level()->hand.get();
    }
    static Template MagnetTemplate() {
        return Template("Magnet", [](World& w, Transform* parent) {
            GameObject* go = w.CreateGameObject("Magnet", parent);
            go->AddComponent<SphereCollider>()->radius = 0.3f;
            go->AddComponent<Rigidbody>();
            // The test recognises the magnet by this name alone, when it compares the hand's obj
            // with Models::Magnet.
            go->AddComponent<ObjScript>()->objName = Models::Magnet;
            return go;
        });
    }
};

TEST_F(TutorialTest, InLevelOneTheHandPointsAtTheLastObjectOfTheChosenBoxsKind) {
    HandScript* hand = StartLevelOne();
    ASSERT_TRUE(hand);
    ASSERT_TRUE(hand->gameObject->activeInHierarchy());
    ASSERT_TRUE(hand->box);
    ASSERT_TRUE(hand->obj);
    const auto& boxes = level()->boxes;
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), hand->box), boxes.end());
    EXPECT_FALSE(hand->box->isDone);
    ObjScript* last = nullptr;
    // There is no break, so a later match replaces an earlier one: with kinds A, B, A and a box
    // for A, the third object is the one expected.
    for (const auto& o : level()->allObjects)
        if (o && o->objName == hand->box->model) last = o.get();
    EXPECT_EQ(hand->obj.get(), last);
}

TEST_F(TutorialTest, TheGestureLoopsEveryEightPointTwoSeconds) {
    HandScript* hand = StartLevelOne();
    ASSERT_TRUE(hand && hand->gameObject->activeInHierarchy());
    // Sample inside a loop, where the hand rests between moves, then one loop and half a loop later.
    Seconds(1.9);
    const glm::vec3 at = hand->transform->position();
    Seconds(HandScript::kLoopSeconds);
    // A whole loop later the hand must be back at the same phase of its gesture. The half loop
    // below must find it far away, or a hand that never moves would pass as well.
    EXPECT_LT(glm::distance(hand->transform->position(), at), 0.05f);
    Seconds(HandScript::kLoopSeconds / 2);
    EXPECT_GT(glm::distance(hand->transform->position(), at), 0.5f);
    EXPECT_TRUE(hand->IsRoutineRunning("Anim"));
}

TEST_F(TutorialTest, HandHidesWhenABoxTakesAnyObject) {
    HandScript* hand = StartLevelOne();
    ASSERT_TRUE(hand && hand->gameObject->activeInHierarchy());
    BoxScript* box = hand->box.get();
    ObjScript* other = nullptr;
    // Picks an object of the box's kind that the hand does not point at, so the hand must hide for
    // a catch it did not suggest.
    for (const auto& o : level()->allObjects)
        if (o && o->objName == box->model && o != hand->obj) other = o.get();
    ASSERT_TRUE(other) << "level 1 pours more than one object of a kind";
    // Hands the collider straight to the box's detector, without a drag or a physics step. No
    // frame runs before the check, so the hand has to hide within this call.
    box->boxInput->Checking(*other->gameObject->GetComponent<Collider>());
    EXPECT_FALSE(hand->gameObject->activeSelf());
}

TEST_F(TutorialTest, TheHandSaysWhatToDoAndAPressOnAnotherObjectIsRefusedAloud) {
    Input::Attach(*engine);
    HandScript* hand = StartLevelOne();
    ASSERT_TRUE(hand && hand->gameObject->activeInHierarchy() && hand->obj);
    ASSERT_TRUE(hand->caption);
    EXPECT_TRUE(hand->caption->activeInHierarchy());
    EXPECT_EQ(hand->caption->GetComponent<Text>()->text, "Drag it into its box");

    // An object well away from the one the hand points at, held still so the press finds it.
    ObjScript* other = nullptr;
    for (const auto& o : level()->allObjects)
        if (o && o != hand->obj && o->gameObject->CompareTag("obj") &&
            glm::distance(o->transform->position(), hand->obj->transform->position()) > 2.0f)
            other = o.get();
    ASSERT_TRUE(other);
    // Kinematic bodies are not moved by gravity or contacts, so the screen point worked out below
    // still lies over the object when the press arrives.
    for (const auto& o : level()->allObjects)
        if (o)
            if (auto* body = o->gameObject->GetComponent<Rigidbody>()) body->isKinematic = true;
    Frames(1);
    auto* catcher = world().FindObjectOfType<CatchObject>();
    ASSERT_TRUE(catcher);
    // Counted before the press, so the check for one more measures this press alone.
    const int wrong = AudioManager::_Instance->wrongSFX.get()->playCount;
    // The conversion to vec2 drops the depth, leaving the pixel position a pointer event needs.
    const glm::vec2 at(Camera::main()->WorldToScreenPoint(other->transform->position()));
    ScriptedInput::PointerDown(at);
    Frames(1);
    EXPECT_FALSE(catcher->currentObj);
    EXPECT_TRUE(other->gameObject->CompareTag("obj")) << "not lifted";
    EXPECT_EQ(AudioManager::_Instance->wrongSFX.get()->playCount, wrong + 1);
    ScriptedInput::PointerUp(at);
    Frames(1);

    // The words go with the hand.
    hand->gameObject->SetActive(false);
    EXPECT_FALSE(hand->caption->activeSelf());
}

TEST_F(TutorialTest, MissingObjectOrBoxHidesTheHandAtOnce) {
    HandScript* hand = StartLevelOne();
    ASSERT_TRUE(hand);
    // A copy of the list, put back for the second half so that only the boxes are gone there.
    auto objects = level()->allObjects;
    level()->allObjects.clear();
    // Switched on by hand before each call; a hand that was already hidden would let the check
    // pass without TutorialMain doing anything.
    hand->gameObject->SetActive(true);
    hand->TutorialMain();
    EXPECT_FALSE(hand->gameObject->activeSelf()) << "no object";
    level()->allObjects = objects;
    level()->boxes.clear();
    hand->gameObject->SetActive(true);
    hand->TutorialMain();
    EXPECT_FALSE(hand->gameObject->activeSelf()) << "no box";
}

TEST_F(TutorialTest, OnlyTheFirstMagnetEverGetsTheMagnetTutorial) {
    HandScript* hand = StartLevelOne();
    ASSERT_TRUE(hand);
    hand->gameObject->SetActive(false);
    // The flag is static and outlives a scene, so it is cleared here to make the next magnet count
    // as the first one.
    GameMaster::magnetTut = false;
    level()->AddNewObject(MagnetTemplate());
    Seconds(6);
    EXPECT_TRUE(GameMaster::magnetTut);
    ASSERT_TRUE(hand->gameObject->activeSelf());
    ASSERT_TRUE(hand->obj);
    EXPECT_EQ(hand->obj->objName, Models::Magnet);
    // Hidden again before the second magnet, so a hand that came back for it would show. The flag
    // is true by now and must hold the lesson off.
    hand->gameObject->SetActive(false);
    level()->AddNewObject(MagnetTemplate());
    Seconds(6);
    EXPECT_FALSE(hand->gameObject->activeSelf());
}
}  // namespace

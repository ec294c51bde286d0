// The magnet's pull and the player's hand on one object, in the real scene: the hand's pick wins. The
// pull leaves an object in the hand alone, and a pick takes an object off its way into a box.
#include <gtest/gtest.h>

#include "BoxRowScene.h"
#include "platform/physics/Rigidbody.h"

namespace {

class PullAndHand : public BoxRowScene {
protected:
    bool Free(const ObjScript* obj) {
        auto* rb = obj->gameObject->GetComponent<Rigidbody>();
        return obj->gameObject->CompareTag("obj") && rb && !rb->isKinematic &&
               obj->transform->parent() == level()->objHolder.get();
    }
    // Listed in the level as poured objects are.
    ObjScript* Poured(const Template& t, glm::vec3 at) {
        ObjScript* obj = Spawn(t, at);
        level()->allObjects.emplace_back(obj);
        return obj;
    }
};

// The boxes want one more than they get, so they stay open and keep what they took.
TEST_F(PullAndHand, ThePullLeavesTheCarriedObjectInTheHand) {
    BoxScript* box = PlaceBox(ModelOf(0), RowX(1), 3);
    ObjScript* held = Poured(Kind(0), {-2, 1, -3});
    ObjScript* loose = Poured(Kind(0), {2, 1, -3});
    PickUp(held);
    Drag(ScreenOf({0, catcher->CarryHeightAt(-1), -1}), 10);
    level()->CompleteBox(box);
    Seconds(3);
    EXPECT_EQ(catcher->currentObj.get(), held->gameObject) << "still in the hand";
    EXPECT_EQ(held->transform->parent(), level()->objHolder.get());
    EXPECT_TRUE(InBox(loose, box)) << "the loose one is pulled in; it lies at " << Where(loose);
    EXPECT_EQ(box->currentCount, 1);
    Release();
    Seconds(2);
    EXPECT_TRUE(Free(held)) << "let go, it lies free in the area at " << Where(held);
    // And it can still go in by hand.
    PickUp(held);
    Drag(ScreenOf(box->info->transform->position()), 20);
    Seconds(1);
    Release();
    Seconds(2.5);
    EXPECT_TRUE(InBox(held, box)) << Where(held);
    EXPECT_EQ(box->currentCount, 2);
}

TEST_F(PullAndHand, APickTakesAnObjectOffItsWayIntoTheBox) {
    BoxScript* box = PlaceBox(ModelOf(0), RowX(2), 2);
    ObjScript* obj = Poured(Kind(0), {0, 1, -2});
    Seconds(0.5);
    level()->CompleteBox(box);
    Frames(1);
    ASSERT_EQ(obj->transform->parent(), box->transform) << "on its way";
    Press(ScreenOf(obj->transform->position()));
    ASSERT_EQ(catcher->currentObj.get(), obj->gameObject);
    EXPECT_EQ(obj->transform->parent(), level()->objHolder.get()) << "out of the box's hold";
    Seconds(3);
    EXPECT_EQ(catcher->currentObj.get(), obj->gameObject) << "the pull's tween no longer moves it";
    Release();
    Seconds(2);
    EXPECT_TRUE(Free(obj)) << Where(obj);
    EXPECT_EQ(box->currentCount, 0);
    // A second pull takes it, now that it lies free again.
    level()->CompleteBox(box);
    Seconds(3);
    EXPECT_TRUE(InBox(obj, box)) << Where(obj);
    EXPECT_EQ(box->currentCount, 1);
}

}  // namespace

// Drops into boxes with the real box template and real physics: what is taken, what is thrown back.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "platform/loop/Engine.h"
#include "platform/tween/Tween.h"

namespace {
constexpr Models kKind = Models::Avocado_01;
constexpr Models kOther = Models::Book_02;
// kAbove lies 4 units straight over kBoxAt, so an object made there falls into the box by gravity
// alone. The box stands at positive z, which makes the throws of these tests point toward -z.
const glm::vec3 kBoxAt(0, 0, 10);
const glm::vec3 kAbove(0, 4, 10);

class DropTest : public LevelFixture {};

TEST_F(DropTest, MatchingObjectDroppedIntoOpenBoxIsTaken) {
    BoxScript* box = MakeBox(kKind, 3, kBoxAt);
    ObjScript* obj = MakeObject(kKind, kAbove);
    Seconds(1.5);
    EXPECT_EQ(obj->gameObject->tag, "none");
    EXPECT_EQ(obj->gameObject->layer, 9);
    EXPECT_EQ(obj->transform->parent(), box->transform);
    EXPECT_FALSE(Body(obj)->isKinematic);
    EXPECT_EQ(box->currentCount, 1);
    // The assertion stops the test before objs[0] is read from an empty vector.
    ASSERT_EQ(box->boxInput->objs.size(), 1u);
    EXPECT_EQ(box->boxInput->objs[0].get(), obj->gameObject);
    EXPECT_TRUE(lc->allObjects.empty()) << "the box takes it off the level's list";
    EXPECT_NEAR(obj->transform->localScale().x, 0.7f, 0.01f);
    // It rests inside the box's walls.
    const glm::vec3 local = obj->transform->localPosition();
    // The object is now a child of the box, so its local position is measured from the box and the
    // limits hold although the box stands at z 10.
    EXPECT_LE(std::fabs(local.x), content::kBoxInner);
    EXPECT_LE(std::fabs(local.z), content::kBoxInner);
    EXPECT_LT(local.y, content::kBoxHeight);
}

// One way to be refused. The kind is that of the dropped object, and the two flags are copied to
// the box and the window manager before the drop. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct Rejection {
    const char* name;
    Models kind;
    bool boxDone;
    bool panelOpen;
};

// DropTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class DropRejectionTest : public DropTest, public ::testing::WithParamInterface<Rejection> {};

TEST_P(DropRejectionTest, ObjectIsThrownBackUpAndTowardTheArea) {
    const Rejection r = GetParam();
    BoxScript* box = MakeBox(kKind, 3, kBoxAt);
    box->isDone = r.boxDone;
    windows->isWindowOpen = r.panelOpen;
    ObjScript* obj = MakeObject(r.kind, kAbove);
    bool thrown = false;
    // The velocity is read after each step and the loop ends at the first throw, because gravity
    // and contacts soon change it. The limits of 10 leave room below the 15 per axis that a throw
    // gives an object of this mass.
    for (int i = 0; i < 120 && !thrown; ++i) {
        Steps(1);
        const glm::vec3 v = Body(obj)->velocity();
        thrown = v.y > 10 && v.z < -10;
    }
    EXPECT_TRUE(thrown) << "thrown up and toward -z from a box at z >= 0";
    EXPECT_EQ(obj->gameObject->tag, "obj");
    EXPECT_EQ(box->currentCount, 0);
    EXPECT_TRUE(box->boxInput->objs.empty());
    EXPECT_NE(obj->transform->parent(), box->transform);
    // The box body stretches upward and settles back.
    EXPECT_TRUE(engine->tweens().IsTweening(box->body->transform));
}

INSTANTIATE_TEST_SUITE_P(Cases, DropRejectionTest,
                         ::testing::Values(Rejection{"WrongKind", kOther, false, false},
                                           Rejection{"BoxDone", kKind, true, false},
                                           Rejection{"PanelOpen", kKind, false, true},
                                           Rejection{"MagnetOnDoneBox", Models::Magnet, true, false},
                                           Rejection{"MagnetWhilePanelOpen", Models::Magnet, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DropTest, ThrowGoesTowardZeroFromEitherSide) {
    struct Case {
        float z;
        float sign;
    };
    // The pair -0.01 and 0 pins the turning point: z -0.01 gives sign 1 and a force of (0, 15,
    // 15), while z 0 counts as the positive side and gives (0, 15, -15). Boxes of earlier cases
    // stay in the world, so each case gets its own place.
    for (const Case c : {Case{-6, 1}, Case{-0.01f, 1}, Case{0, -1}, Case{6, -1}}) {
        BoxScript* box = MakeBox(kKind, 3, {20 * c.sign, 0, c.z});
        ObjScript* obj = MakeObject(kOther, box->transform->position() + glm::vec3(0, 3, 0));
        // Calling the detector directly runs no physics step, so the velocity read below is the
        // throw's alone, without gravity or contacts.
        box->boxInput->WrongInput(*ColliderOf(obj));
        EXPECT_EQ(box->boxInput->force, glm::vec3(0, 15, 15 * c.sign)) << "detector at z " << c.z;
        EXPECT_NEAR(Body(obj)->velocity().z, 15 * c.sign, 1e-3f) << "detector at z " << c.z;
        EXPECT_NEAR(Body(obj)->velocity().y, 15, 1e-3f);
    }
}

TEST_F(DropTest, WrongObjectRestingInTheVolumeIsThrownOnEveryStep) {
    MakeBox(kKind, 3, kBoxAt);
    // Heavy, weightless and strongly damped, it barely moves and stays in the volume; a throw each step
    // resets its velocity to exactly impulse / mass, while a step without one would leave it damped.
    ObjScript* obj = MakeObject(kOther, kAbove);
    Rigidbody* rb = Body(obj);
    // A throw of 15 up and 15 toward -z, divided by this mass, gives the 0.015 and -0.015 expected
    // below.
    rb->mass = 1000;
    rb->useGravity = false;
    rb->drag = 10;
    Steps(2);
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        const glm::vec3 v = rb->velocity();
        ASSERT_NEAR(v.y, 0.015f, 1e-5f) << "step " << i;
        ASSERT_NEAR(v.z, -0.015f, 1e-5f) << "step " << i;
    }
    EXPECT_EQ(obj->gameObject->tag, "obj");
}

TEST_F(DropTest, MagnetFillsAnOpenBoxWhateverItsKind) {
    BoxScript* box = MakeBox(kKind, 3, kBoxAt);
    // Three matching objects are just what the box asks for. The object of the other kind lies
    // nearer to the box than these three, so it is left behind for its kind and not for its
    // distance.
    ObjScript* a = MakeObject(kKind, {-3, 0.3f, -2});
    ObjScript* b = MakeObject(kKind, {3, 0.3f, -4});
    ObjScript* c = MakeObject(kKind, {0, 0.3f, -6});
    ObjScript* other = MakeObject(kOther, {1, 0.3f, 0});
    ObjScript* magnet = MakeObject(Models::Magnet, kAbove, false);
    // The loop stops on the step that takes the magnet, so the count of 0 below is read before a
    // pulled object has arrived.
    for (int i = 0; i < 100 && magnet->gameObject->tag == "obj"; ++i) Steps(1);
    EXPECT_EQ(magnet->gameObject->tag, "none");
    EXPECT_EQ(magnet->gameObject->layer, 9);
    EXPECT_EQ(magnet->transform->parent(), box->transform);
    ASSERT_FALSE(box->boxInput->objs.empty());
    EXPECT_EQ(box->boxInput->objs[0].get(), magnet->gameObject);
    EXPECT_EQ(box->currentCount, 0) << "the magnet does not count";
    for (ObjScript* o : {a, b, c})
        EXPECT_EQ(o->transform->parent(), box->transform) << "pulled toward the box";
    // Handles are kept instead of raw pointers because up to 300 more steps follow; a handle tests
    // false once its object is destroyed, which the loop below checks before using it.
    const std::vector<Ref<ObjScript>> pulled{a, b, c};
    for (int i = 0; i < 300 && !box->isDone; ++i) Steps(1);
    EXPECT_EQ(box->currentCount, 3);
    EXPECT_TRUE(box->isDone);
    for (const auto& o : pulled) {
        ASSERT_TRUE(o);
        EXPECT_EQ(o->gameObject->tag, "none");
    }
    EXPECT_EQ(other->gameObject->tag, "obj");
    EXPECT_NE(other->transform->parent(), box->transform);
}

TEST_F(DropTest, MagnetPullsOnlyWhatIsLoose) {
    // The box asks for four but only three matching objects exist. If the magnet were counted, or
    // an object counted twice, the box would reach four and be done.
    BoxScript* box = MakeBox(kKind, 4, kBoxAt);
    for (int i = 0; i < 3; ++i) MakeObject(kKind, {-3.0f + 3.0f * static_cast<float>(i), 0.3f, -3});
    MakeObject(Models::Magnet, kAbove, false);
    Seconds(6);
    EXPECT_EQ(box->currentCount, 3);
    EXPECT_FALSE(box->isDone);
}

TEST_F(DropTest, TakenObjectOutsideTheInteriorIsDrawnBack) {
    BoxScript* box = MakeBox(kKind, 3, kBoxAt);
    ObjScript* obj = MakeObject(kKind, kAbove);
    // Checking is called by hand, so the object is taken at once, without having to fall into the
    // volume.
    box->boxInput->Checking(*ColliderOf(obj));
    ASSERT_EQ(obj->gameObject->tag, "none");
    const float edge = box->boxInput->xRest.y;
    const float zEdge = box->boxInput->zRest.x;
    // This puts the object one unit beyond the upper x limit and one unit beyond the lower z
    // limit, so both axes have to be corrected.
    obj->transform->SetLocalPosition({edge + 1, 2, zEdge - 1});
    // Each frame leaves 0.58 of the gap, so six frames leave 0.58 to the sixth power, about 0.04
    // of the one unit and just under the 0.05 allowed.
    Frames(6);  // 0.42 of the way each frame at 60 frames a second
    const glm::vec3 p = obj->transform->localPosition();
    EXPECT_LT(p.x - edge, 0.05f);
    EXPECT_GT(p.z - zEdge, -0.05f);
}

TEST_F(DropTest, AboutOneAcceptedObjectInFiveStartsAPraise) {
    // The required count is twice the number of drops, so the box cannot fill up and begin to
    // refuse objects midway.
    BoxScript* box = MakeBox(kKind, 2000, kBoxAt);
    int shown = 0;
    constexpr int kDrops = 1000;
    for (int i = 0; i < kDrops; ++i) {
        ObjScript* obj = MakeObject(kKind, {0, -50, 0}, false);
        box->boxInput->Checking(*ColliderOf(obj));
        if (PraiseShowing() > 0) ++shown;
        // A praise still on screen would keep the next one from starting and lower the count, so
        // the texts are hidden after each drop.
        HidePraise();
        ::Destroy(obj->gameObject);
        if (i % 100 == 99) Frames(1);
    }
    // Around 200 praises are expected in 1000 drops. The limits of 150 and 250 lie about four
    // standard deviations away, and the fixture's fixed seed makes the draws repeat from run to
    // run.
    EXPECT_GT(shown, kDrops * 15 / 100);
    EXPECT_LT(shown, kDrops * 25 / 100);
}

TEST_F(DropTest, NoPraiseStartsWhileOneShows) {
    BoxScript* box = MakeBox(kKind, 200, kBoxAt);
    // With one text already showing, 100 accepted objects must start no other. At a chance of one
    // in five, luck alone would hardly ever produce that.
    particles->texts[1]->SetActive(true);
    for (int i = 0; i < 100; ++i) {
        ObjScript* obj = MakeObject(kKind, {0, -50, 0}, false);
        box->boxInput->Checking(*ColliderOf(obj));
    }
    EXPECT_FALSE(particles->texts[0]->activeSelf());
    EXPECT_TRUE(particles->texts[1]->activeSelf());
    EXPECT_FALSE(particles->texts[2]->activeSelf());
}

TEST_F(DropTest, CarriedOrNonSortableCollidersAreIgnored) {
    BoxScript* box = MakeBox(kKind, 3, kBoxAt);
    ObjScript* obj = MakeObject(kKind, kAbove);
    // The tag "none" is what a carried or already taken object bears. No step runs afterwards, so
    // a count of 0 and a velocity of exactly zero show that it was neither taken nor thrown.
    obj->gameObject->tag = "none";
    box->boxInput->Checking(*ColliderOf(obj));
    EXPECT_EQ(box->currentCount, 0);
    EXPECT_EQ(Body(obj)->velocity(), glm::vec3(0));
}
}  // namespace

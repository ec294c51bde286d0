// Picking, carrying and throwing through scripted pointer input, seen through a perspective camera
// placed as in the game; and the two volumes that keep objects in the area.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelFixture.h"
#include "level/CatchObject.h"
#include "level/RestrictArea.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "powerups/HandScript.h"
#include "state/GameController.h"

namespace {
// Plays a finger on the screen: each helper turns a wish into a pointer event and runs a frame, so
// that the catcher has acted on it before the next check. World points go through ScreenOf first,
// since the catcher gets screen positions and casts back from the same camera. The last position
// stays in `pointer`, so that Release lifts the finger where it was and adds no motion of its own.
class GrabTest : public LevelFixture {
protected:
    GrabTest() {
        Input::Attach(*engine);
        GameObject* cam = world().CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform->SetPosition({0, 22, -15});
        cam->transform->SetEulerAngles({55, 0, 0});
        camera = cam->AddComponent<Camera>();
        catcher = world().CreateGameObject("CatchObject")->AddComponent<CatchObject>();
    }

    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
    void Press(glm::vec3 at) {
        pointer = ScreenOf(at);
        ScriptedInput::PointerDown(pointer);
        Frames(1);
    }
    void MoveTo(glm::vec2 screen) {
        pointer = screen;
        ScriptedInput::PointerMove(screen);
        Frames(1);
    }
    void Release() {
        ScriptedInput::PointerUp(pointer);
        Frames(1);
    }
    // Resting in place: grabbing is about what a touch finds, not about the pile settling.
    ObjScript* Still(ObjScript* obj) {
        Body(obj)->isKinematic = true;
        return obj;
    }

    Camera* camera = nullptr;
    CatchObject* catcher = nullptr;
    glm::vec2 pointer{0.0f};
};

TEST_F(GrabTest, TheHigherOfTwoStackedObjectsIsPicked) {
    ObjScript* low = Still(MakeObject(Models::Avocado_01, {1, 0.3f, 0}));
    // The spheres have radius 0.3, so the lower one reaches from 0 to 0.6 and this one from 0.55
    // to 1.15. A point at height 0.57 is inside both.
    ObjScript* high = Still(MakeObject(Models::Book_02, {1, 0.85f, 0}));
    Press({1, 0.57f, 0});  // where they touch: the ray meets both
    EXPECT_EQ(catcher->currentObj.get(), high->gameObject);
    // A held object gives up its "obj" tag, while the one left below keeps it; a release gives the
    // tag back.
    EXPECT_EQ(high->gameObject->tag, "none");
    EXPECT_TRUE(Body(high)->isKinematic);
    EXPECT_EQ(low->gameObject->tag, "obj");
}

TEST_F(GrabTest, TouchOnBareFloorPicksTheNearestObjectWithinReach) {
    // The ray to this point passes about 0.46 and 0.55 from the centres of the two near spheres,
    // more than their radius of 0.3. It therefore reaches the floor, and distance from the floor
    // point decides.
    const glm::vec3 floorPoint(2.5f, 0, 0.2f);
    ObjScript* farther = Still(MakeObject(Models::Avocado_01, {2, 0.3f, 0}));  // 0.62 away
    ObjScript* nearest = Still(MakeObject(Models::Book_02, {3, 0.3f, 0.2f}));  // 0.58 away
    // About 1.73 away: 1.7 along z and 0.3 up.
    ObjScript* outOfReach = Still(MakeObject(Models::Marker_01, {2.5f, 0.3f, -1.5f}));
    Press(floorPoint);
    EXPECT_EQ(catcher->currentObj.get(), nearest->gameObject);
    EXPECT_EQ(farther->gameObject->tag, "obj");
    EXPECT_EQ(outOfReach->gameObject->tag, "obj");
}

TEST_F(GrabTest, TouchFarFromAnyObjectPicksNothing) {
    Still(MakeObject(Models::Avocado_01, {2, 0.3f, 0}));
    // More than 6 units from the only object.
    Press({-3, 0, -4});
    EXPECT_FALSE(catcher->currentObj);
}

// The floor runs to 20 on each side: pointing at the ground beyond it, the ray meets no floor.
TEST_F(GrabTest, TouchBeyondTheFloorPicksNothingAtTheMiddle) {
    // Only about 0.42 from the origin. If a ray without a hit were read as a touch at (0, 0, 0),
    // this object would be picked.
    ObjScript* middle = Still(MakeObject(Models::Avocado_01, {0.3f, 0.3f, 0}));
    Press({0, 0, 25});
    EXPECT_FALSE(catcher->currentObj);
    EXPECT_EQ(middle->gameObject->tag, "obj");
}

TEST_F(GrabTest, DuringTheTutorialOnlyThePointedObjectIsPickedDirectly) {
    ObjScript* pointed = Still(MakeObject(Models::Avocado_01, {-2, 0.3f, 0}));
    ObjScript* other = Still(MakeObject(Models::Avocado_01, {2, 0.3f, 0}));
    auto* hand = world().CreateGameObject("Hand")->AddComponent<HandScript>();
    // The restriction needs both links: the level knows the hand, and the hand knows its object.
    // The steps below try the other object, then the pointed one, then the other again with the
    // hand hidden.
    hand->obj = pointed;
    lc->hand = hand;
    Press(other->transform->position());
    EXPECT_FALSE(catcher->currentObj) << "a direct touch on another object picks nothing";
    Release();
    Press(pointed->transform->position());
    EXPECT_EQ(catcher->currentObj.get(), pointed->gameObject);
    Release();
    hand->gameObject->SetActive(false);
    Press(other->transform->position());
    EXPECT_EQ(catcher->currentObj.get(), other->gameObject) << "a hidden hand restricts nothing";
}

TEST_F(GrabTest, TouchOnAKeyCollectsItAndRemovesIt) {
    world().CreateGameObject("GameController")->AddComponent<GameController>();
    GameMaster::keyCount = 1;
    // The Ref tests false once its object is destroyed, where a plain pointer would dangle in the
    // last check. The key is left out of the level's objects.
    Ref<ObjScript> key = Still(MakeObject(Models::Key, {0, 0.3f, 2}, false));
    Press(key->transform->position());
    EXPECT_FALSE(catcher->currentObj);
    EXPECT_EQ(GameMaster::keyCount, 2);
    Frames(1);
    EXPECT_FALSE(key) << "the key object is destroyed";
}

TEST_F(GrabTest, ReleaseOverTheFarPartThrowsStraightAwayFromTheCamera) {
    ObjScript* obj = MakeObject(Models::Avocado_01, {0, 0.3f, 5.5f});
    Seconds(0.5);
    Press(obj->transform->position());
    ASSERT_EQ(catcher->currentObj.get(), obj->gameObject);
    // The area ends at z = 8 and is 16 deep, so z = 6 lies 2/16 short of the far edge, and the
    // carry height there is an eighth of `ySize` below `yMaxSize`.
    MoveTo(ScreenOf({0, catcher->yMaxSize - 2.0f / 16.0f * catcher->ySize, 6}));  // the carry point at z = 6
    Seconds(1.5);
    // If the object were still in the nearer part, the release would take the other path and the
    // checks below would not apply.
    ASSERT_GT(obj->transform->position().z, 4);
    // Taken before the release, because the frame run by Release already moves the object along
    // its throw.
    const glm::vec3 at = obj->transform->position();
    Release();
    const glm::vec3 away = glm::normalize(at - camera->transform->position());
    const glm::vec3 v = Body(obj)->velocity();
    EXPECT_NEAR(glm::length(v), 40, 1.5f);
    // A dot product of 0.99 allows about 8 degrees between the two directions.
    EXPECT_GT(glm::dot(glm::normalize(v), away), 0.99f);
    EXPECT_EQ(obj->gameObject->tag, "obj");
    EXPECT_FALSE(Body(obj)->isKinematic);
    EXPECT_FALSE(catcher->currentObj);
}

TEST_F(GrabTest, ReleaseNearerThrowsWithTheLastMotion) {
    ObjScript* obj = MakeObject(Models::Avocado_01, {0, 0.3f, -3});
    Seconds(0.5);
    Press(obj->transform->position());
    // Holding still for a second lets the object catch up with the finger, so its last motion is
    // close to nothing.
    Seconds(1);
    Release();
    EXPECT_LT(glm::length(Body(obj)->velocity()), 2.0f) << "a still finger throws nothing";
}

TEST_F(GrabTest, CarriedObjectNeverLeavesTheArea) {
    ObjScript* obj = MakeObject(Models::Avocado_01, {0, 0.3f, 0});
    Seconds(0.5);
    Press(obj->transform->position());
    ASSERT_EQ(catcher->currentObj.get(), obj->gameObject);
    const float w = static_cast<float>(camera->pixelWidth);
    const float h = static_cast<float>(camera->pixelHeight);
    for (const glm::vec2 corner :
         {glm::vec2(-200, -200), glm::vec2(w + 200, -200), glm::vec2(w + 200, h + 200),
          glm::vec2(-200, h + 200), glm::vec2(w / 2, h * 2)}) {
        for (int i = 0; i < 60; ++i) {
            // Each frame covers a tenth of the way left. After 60 frames 0.9^60, or about 0.2 %,
            // remains, so the finger really gets to each target outside the screen, and the bounds
            // are checked on the whole way.
            MoveTo(pointer + (corner - pointer) * 0.1f);
            const glm::vec3 p = obj->transform->position();
            ASSERT_GE(p.x, -5);
            ASSERT_LE(p.x, 5);
            ASSERT_GE(p.z, -8);
            ASSERT_LE(p.z, 8);
        }
    }
}

TEST_F(GrabTest, OpeningAPanelWhileCarryingDropsTheObject) {
    ObjScript* obj = MakeObject(Models::Avocado_01, {0, 0.3f, 0});
    Seconds(0.5);
    Press(obj->transform->position());
    Frames(10);
    ASSERT_EQ(catcher->currentObj.get(), obj->gameObject);
    // The finger stays down: the open panel alone has to cause the drop.
    windows->isWindowOpen = true;
    Frames(1);
    EXPECT_FALSE(catcher->currentObj);
    EXPECT_EQ(obj->gameObject->tag, "obj");
    EXPECT_FALSE(Body(obj)->isKinematic);
}

TEST_F(GrabTest, NoPickWhileAPanelIsOpenCarriesAnything) {
    ObjScript* obj = Still(MakeObject(Models::Avocado_01, {0, 0.3f, 0}));
    windows->isWindowOpen = true;
    Press(obj->transform->position());
    // The finger is still down in these frames, so a pick that came late would show too.
    Frames(5);
    EXPECT_FALSE(catcher->currentObj);
    EXPECT_EQ(obj->gameObject->tag, "obj");
}

TEST_F(GrabTest, RestrictAreaPushesOnEntryAndAboutEverySecond) {
    GameObject* zone = world().CreateGameObject("Zone");
    zone->transform->SetPosition({0, 3, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {4, 4, 4};
    auto* area = zone->AddComponent<RestrictArea>();
    area->forceAmount = {0, 0, 0.5f};
    // Heavy, weightless and damped: each push sets its velocity to exactly 0.005 along z and it stays inside.
    ObjScript* obj = MakeObject(Models::Avocado_01, {0, 3, 0});
    Rigidbody* rb = Body(obj);
    rb->mass = 100;
    rb->useGravity = false;
    // Damping takes the speed off 0.005 again before the next push, so that each push can be told
    // apart. It also keeps the drift to about a thousandth of a unit per push.
    rb->drag = 5;
    int pushes = 0;
    float last = 0;
    for (int i = 0; i < 60 * 35 / 10; ++i) {  // 3.5 s
        Frames(1);
        const float vz = rb->velocity().z;
        // Counts only the change to 0.005. A frame without a physics step leaves the velocity as
        // it was, and comparing with `last` keeps that from counting twice.
        if (std::fabs(vz - 0.005f) < 1e-6f && std::fabs(last - 0.005f) > 1e-6f) ++pushes;
        last = vz;
    }
    // 3.5 s ends midway between two pushes, so a small drift in their times does not change the
    // count.
    EXPECT_EQ(pushes, 4) << "on entry and after about 1, 2 and 3 s";
    EXPECT_EQ(area->insides.size(), 1u);
}
}  // namespace

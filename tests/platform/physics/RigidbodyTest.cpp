/*
 * Exercises rigid bodies and their colliders through the whole engine: impulses, gravity, drag,
 * constraints, kinematic holding, parenting, scaling, layers and changes made while running. Tests
 * with exact expectations advance the world by a single 0.02 s step and compare with hand-computed
 * values. Those about coming to rest run for seconds and allow a small tolerance. Several tests
 * change plain fields or transforms directly and rely on the physics world to notice. Where a body
 * may have fallen asleep, they wake it after such a change.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/tween/Tween.h"

TEST_F(PhysicsTest, BulletLibraryAgreesWithOurScalar) {
    EXPECT_TRUE(PhysicsWorld::BulletPrecisionMatches());
    // The same through the world: one step of free fall, and a ball at rest on the floor.
    Floor();
    GameObject* ball = Ball("ball", {0, 5, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    physics().Step(0.02f);
    // Velocity is updated before position: one step gives -9.81 * 0.02 = -0.1962, and the ball
    // then moves by that speed for the full step, to 5 - 0.003924. The formula 0.5 g t² would give
    // half that drop.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-5f);
    EXPECT_NEAR(ball->transform->position().y, 5 - 9.81f * 0.02f * 0.02f, 1e-5f);
    Seconds(3);
    EXPECT_NEAR(ball->transform->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMass) {
    struct Case {
        float mass;
        glm::vec3 start, impulse, expected;
    };
    const Case cases[] = {
        {1, {1, 0, 0}, {0, 2, 0}, {1, 2, 0}},
        {1, {0, 0, 0}, {3, 0, -1}, {3, 0, -1}},
        {2, {0, 1, 0}, {4, 0, 0}, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        GameObject* go = Ball("ball", {0, 10, 0});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->mass = c.mass;
        // Gravity is off and no step runs before the check, so only the impulse changes the
        // velocity. With mass 2, an impulse of 4 along x adds 2.
        rb->useGravity = false;
        rb->SetVelocity(c.start);
        rb->AddImpulse(c.impulse);
        EXPECT_EQ(rb->velocity(), c.expected) << "mass " << c.mass;
        Destroy(go);
        // Lets the destroyed ball go before the next case puts one in the same place.
        Frames(1);
    }
}

TEST_F(PhysicsTest, ZeroVelocityThenImpulseGivesExactlyThatImpulse) {
    Floor();
    GameObject* go = Ball("ball", {0, 3, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    Frames(20);
    // The ball must already be moving, or resetting its velocity would prove nothing.
    ASSERT_NE(rb->velocity(), glm::vec3(0));
    rb->SetVelocity({0, 0, 0});
    rb->AddImpulse({0, 7, 1.5f});
    EXPECT_EQ(rb->velocity(), glm::vec3(0, 7, 1.5f));
}

TEST_F(PhysicsTest, KinematicOnAndOffKeepsBodyWhereItsTransformIs) {
    Floor();
    GameObject* go = Box("crate", {0, 5, 0}, {1, 1, 1}, true);
    auto* rb = go->GetComponent<Rigidbody>();
    Frames(10);
    rb->isKinematic = true;
    const glm::vec3 held(1, 3, 2);
    go->transform->SetPosition(held);
    Frames(10);
    // Exact equality: while kinematic, the body takes its place from the transform, and neither
    // gravity nor the simulation may write it back changed.
    EXPECT_EQ(go->transform->position(), held);
    EXPECT_EQ(rb->velocity(), glm::vec3(0));

    // A tween-like move of the kinematic body is followed too.
    go->transform->SetPosition({1, 4, 2});
    Frames(2);
    EXPECT_EQ(go->transform->position(), glm::vec3(1, 4, 2));

    rb->isKinematic = false;
    // The moves made while kinematic must not turn into speed on release.
    EXPECT_EQ(rb->velocity(), glm::vec3(0)) << "starts at rest";
    physics().Step(0.02f);
    const glm::vec3 p = go->transform->position();
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.z, 2, 1e-5f);
    // One step from rest at the last held height: 4 - 0.003924 = 3.996076.
    EXPECT_NEAR(p.y, 4 - 9.81f * 0.02f * 0.02f, 1e-5f);
}

TEST_F(PhysicsTest, TeleportingADynamicBodyMovesIt) {
    Floor();
    GameObject* go = Ball("ball", {0, 0.5f, 0});
    Seconds(3);
    go->transform->SetPosition({3, 4, -2});
    physics().Step(0.02f);
    // The ball had settled on the floor first. After the teleport a single step may lower it only
    // by millimetres, so a height between 3.9 and 4 shows that it falls from the new place.
    EXPECT_NEAR(go->transform->position().x, 3, 1e-4f);
    EXPECT_LT(go->transform->position().y, 4);
    EXPECT_GT(go->transform->position().y, 3.9f);
}

TEST_F(PhysicsTest, DynamicChildFollowsAParentThatMoves) {
    Floor();
    GameObject* box = world().CreateGameObject("box");
    GameObject* item = Box("item", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true);
    // Lets the item settle at half its height, 0.25, before it gets a parent, so the later height
    // checks have a known start.
    Seconds(2);
    item->transform->SetParent(box->transform);
    tween::Move(box->transform, {3, 0, 0}, 0.5f);
    Seconds(1);
    // The parent moved 3 along x, and the dynamic child is carried by the same amount while
    // physics still holds it up.
    EXPECT_NEAR(item->transform->position().x, 3.0f, 0.05f);
    EXPECT_NEAR(item->transform->position().y, 0.25f, 0.05f) << "still resting on the floor";
    // Parented and kinematic, as a box holds what it took.
    item->GetComponent<Rigidbody>()->isKinematic = true;
    // The item sits 0.25 above the box's origin, so lifting the box to y = 5 brings it to 5.25,
    // and x returns to 0 with the parent.
    box->transform->SetPosition({0, 5, 0});
    Frames(3);
    EXPECT_NEAR(item->transform->position().y, 5.25f, 0.05f);
    EXPECT_NEAR(item->transform->position().x, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ScaledObjectScalesItsCollider) {
    Floor();
    GameObject* go = Box("crate", {0, 3, 0}, {1, 1, 1}, true);
    go->transform->SetLocalScale({2, 2, 2});
    Seconds(3);
    // Scale 2 turns the 1 m box into a 2 m one: its centre rests at 1 and its top at 2, which the
    // ray from y = 10 meets after 8.
    EXPECT_NEAR(go->transform->position().y, 1.0f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 0.03f);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhoCollides) {
    struct Case {
        int floorLayer, bodyLayer;
        bool ignore;
        bool lands;
    };
    const Case cases[] = {
        {0, 9, false, true}, {0, 9, true, false}, {9, 9, false, true},
        {9, 9, true, false}, {3, 9, true, true},
    };
    for (const Case& c : cases) {
        // Resetting first ends the old engine before the new one is built; assigning directly
        // would keep both alive for a moment. A new engine also starts each case without the
        // previous objects.
        engine.reset();
        engine = std::make_unique<Engine>();
        Physics::IgnoreLayerCollision(0, 9, c.ignore && c.floorLayer == 0);
        Physics::IgnoreLayerCollision(9, 9, c.ignore && c.floorLayer == 9);
        Box("floor", {0, -0.5f, 0}, {10, 1, 10}, false, c.floorLayer);
        GameObject* go = Box("obj", {0, 2, 0}, {1, 1, 1}, true, 0);
        // The layer is set after the components were added, so the world must use the object's
        // current layer and not the one it was created with.
        go->layer = c.bodyLayer;
        Seconds(2);
        const float y = go->transform->position().y;
        if (c.lands)
            EXPECT_NEAR(y, 0.5f, 0.05f) << c.floorLayer << " vs " << c.bodyLayer;
        else
            EXPECT_LT(y, -2.0f) << c.floorLayer << " vs " << c.bodyLayer;
    }
}

TEST_F(PhysicsTest, LayerChangeAtRunTimeTakesEffect) {
    Floor();
    GameObject* go = Box("obj", {0, 0.5f, 0}, {1, 1, 1}, true);
    // Ignoring the pair 0 and 9 has no effect yet: box and floor are both on layer 0, so the box
    // settles normally.
    Physics::IgnoreLayerCollision(0, 9);
    Seconds(3);
    ASSERT_NEAR(go->transform->position().y, 0.5f, 0.05f);
    go->layer = 9;
    // The settled box may be asleep, and a sleeping body would stay where it is although its
    // support no longer counts.
    go->GetComponent<Rigidbody>()->WakeUp();
    Seconds(1);
    EXPECT_LT(go->transform->position().y, -1.0f);
}

TEST_F(PhysicsTest, DisabledColliderAndInactiveObjectLeaveTheWorld) {
    Floor();
    GameObject* go = Box("obj", {0, 2, 0}, {1, 1, 1}, false);
    auto* c = go->GetComponent<Collider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, c);
    c->SetEnabled(false);
    // No frame runs between switching the collider off and casting the ray, so the change must
    // reach the query at once. The ray then passes through to the floor.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.transform()->gameObject->name, "floor");
    c->SetEnabled(true);
    go->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.transform()->gameObject->name, "floor");
    go->SetActive(true);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, c);
    // Compared with a count taken just before, since the floor is a body too.
    const int before = physics().bodyCount();
    Destroy(go);
    Frames(1);
    EXPECT_EQ(physics().bodyCount(), before - 1);
}

TEST_F(PhysicsTest, DumpListsEveryBody) {
    Floor();
    Ball("ball", {0, 2, 0});
    // Taken before any frame, so the ball is still at its starting height in the text.
    const std::string dump = Physics::DumpBodies();
    EXPECT_NE(dump.find("floor static layer=0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ball dynamic layer=0 pos=(0.000, 2.000, 0.000)"), std::string::npos) << dump;
}

TEST_F(PhysicsTest, DragAndConstraintsShapeTheMotion) {
    GameObject* go = Ball("ball", {0, 10, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 1;
    rb->SetVelocity({10, 0, 0});
    physics().Step(0.02f);
    // 10 / 1.02 is about 9.804; multiplying by 1 - 0.02 would give 9.8 and miss the tolerance.
    EXPECT_NEAR(rb->velocity().x, 10 / 1.02f, 1e-3f) << "v / (1 + drag dt) per step";

    rb->drag = 0;
    rb->useGravity = true;
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    rb->SetVelocity({0, 0, 0});
    rb->AddImpulse({1, 5, 0});
    // The frozen axis drops its share of the impulse at once, before any step: of (1, 5, 0) only x
    // remains. The frames below show that it also holds against gravity.
    EXPECT_EQ(rb->velocity(), glm::vec3(1, 0, 0));
    Frames(10);
    EXPECT_NEAR(go->transform->position().y, 10, 1e-4f);
}

TEST_F(PhysicsTest, SeveralCollidersOnOneBodyAreReportedOneByOne) {
    GameObject* go = world().CreateGameObject("dumbbell");
    go->transform->SetPosition({0, 5, 0});
    // Kinematic, so the pair stays at y = 5 and the ray distances don't change.
    go->AddComponent<Rigidbody>()->isKinematic = true;
    auto* left = go->AddComponent<BoxCollider>();
    left->center = {-2, 0, 0};
    auto* right = go->AddComponent<SphereCollider>();
    right->center = {2, 0, 0};

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{-2, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, left);
    // The box keeps its default size of 1, so its top is at 5.5 and the ray travels 10 - 5.5 =
    // 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray{{2, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider, right);
    // A ray down the middle passes between the two parts; the body must not be treated as one
    // solid block.
    EXPECT_TRUE(Physics::RaycastAll(Ray{{0, 10, 0}, {0, -1, 0}}).empty());

    GameObject* zone = Trigger("zone", {2, 5, 0}, {1.5f, 1.5f, 1.5f});
    Collider* seen = nullptr;
    auto* log = zone->AddComponent<TriggerRecorder>();
    log->onEvent = [&](const std::string& what, Collider& other) {
        // Keeps the collider itself, because both parts share one object and its name couldn't
        // tell them apart.
        if (what == "enter") seen = &other;
    };
    Frames(2);
    // The zone spans x from 1.25 to 2.75, so it touches the sphere at 2 but not the box at -2.
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(seen, right);
}

TEST_F(PhysicsTest, TriggerFlagAndSizeMayChangeAtRunTime) {
    Floor();
    GameObject* pad = Box("pad", {0, 0.5f, 0}, {2, 1, 2}, false);
    GameObject* ball = Ball("ball", {0, 3, 0});
    Seconds(2);
    EXPECT_NEAR(ball->transform->position().y, 1.5f, 0.05f) << "rests on the solid pad";
    auto* log = pad->AddComponent<TriggerRecorder>();
    auto* box = pad->GetComponent<BoxCollider>();
    box->isTrigger = true;
    // Wakes the resting ball so that it notices its support is gone.
    ball->GetComponent<Rigidbody>()->WakeUp();
    Seconds(2);
    EXPECT_NEAR(ball->transform->position().y, 0.5f, 0.05f) << "falls through the trigger to the floor";
    EXPECT_EQ(log->Shape(), "enter stay");
    box->size = {0.2f, 0.2f, 0.2f};
    // The centre is relative to the pad at y = 0.5, so the small box moves to a height of 2.5,
    // clear of the ball, whose top is at 1. That must end the contact.
    box->center = {0, 2, 0};
    Frames(2);
    EXPECT_EQ(log->Shape(), "enter stay exit");
}

TEST_F(PhysicsTest, LiftEnlargeCarryAndThrow) {
    Floor();
    GameObject* go = Box("obj", {0, 0.5f, 0}, {1, 1, 1}, true);
    auto* rb = go->GetComponent<Rigidbody>();
    Seconds(1);
    rb->isKinematic = true;
    tween::Scale(go->transform, {1.5f, 1.5f, 1.5f}, 0.3f);
    for (int i = 0; i < 30; ++i) {
        go->transform->SetPosition({0.1f * static_cast<float>(i), 3, 0});
        Frames(1);
    }
    // The last pass has i = 29, hence x = 2.9. The position must match exactly although the scale
    // tween runs on the same transform.
    EXPECT_EQ(go->transform->position(), glm::vec3(2.9f, 3, 0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{2.9f, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.collider->gameObject, go);
    // At scale 1.5 the half height is 0.75, so the top is at 3.75 and the distance is 6.25.
    EXPECT_NEAR(hit.distance, 10 - 3 - 0.75f, 1e-3f) << "the enlarged box";

    rb->isKinematic = false;
    rb->SetVelocity({4, 0, 0});
    physics().Step(0.02f);
    EXPECT_NEAR(rb->velocity().x, 4, 1e-4f);
    // The throw starts from the carried position: 4 m/s for 0.02 s adds 0.08.
    EXPECT_NEAR(go->transform->position().x, 2.9f + 0.08f, 1e-4f);
    Seconds(3);
    EXPECT_NEAR(go->transform->position().y, 0.75f, 0.05f) << "lands at its new size";
}

TEST_F(PhysicsTest, BodyMadeKinematicFallsOnceReleased) {
    GameObject* go = world().CreateGameObject("held");
    go->transform->SetPosition({0, 5, 0});
    auto* rb = go->AddComponent<Rigidbody>();
    // Set before the collider is added and before any frame, so the body starts out kinematic.
    // Releasing it must still give a body that gravity can move.
    rb->isKinematic = true;
    go->AddComponent<SphereCollider>();
    Frames(5);
    EXPECT_EQ(go->transform->position().y, 5);
    rb->isKinematic = false;
    Frames(5);
    EXPECT_LT(go->transform->position().y, 4.99f);
    EXPECT_LT(rb->velocity().y, 0);
}

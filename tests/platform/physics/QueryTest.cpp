/*
 * Checks ray and sphere queries against small scenes with known distances. The cases cover hit
 * order, range and layer limits, sleeping bodies, triggers, and objects moved just before the
 * query. Most scenes are queried without running a frame, so the placed coordinates are also the
 * expected ones.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

TEST_F(PhysicsTest, RaycastAllDownThroughThreeStackedBoxes) {
    GameObject* boxes[3];
    for (int i = 0; i < 3; ++i)
        boxes[i] = Box("box" + std::to_string(i), {0, 0.5f + static_cast<float>(i), 0}, {1, 1, 1}, false,
                       i == 1 ? 9 : 0);
    // The boxes' tops are at y = 1, 2 and 3, so from y = 10 the ray meets them at distances 9, 8
    // and 7.
    const Ray down{{0, 10, 0.2f}, {0, -1, 0}};
    auto hits = Physics::RaycastAll(down);
    ASSERT_EQ(hits.size(), 3u);
    // Nearest first: the top box, entered at y = 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[static_cast<size_t>(i)].transform()->gameObject, boxes[2 - i]);
        EXPECT_NEAR(hits[static_cast<size_t>(i)].distance, 7.0f + static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(hits[static_cast<size_t>(i)].point.y, 3.0f - static_cast<float>(i), 1e-3f);
        EXPECT_NEAR(hits[static_cast<size_t>(i)].normal.y, 1.0f, 1e-3f);
    }
    // A range of 7.5 reaches the top box at 7 but not the next at 8.
    EXPECT_EQ(Physics::RaycastAll(down, 7.5f).size(), 1u);
    // The mask has every bit set but 9, which leaves out the middle box.
    EXPECT_EQ(Physics::RaycastAll(down, Physics::kInfinity, ~(1 << 9)).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(Ray{{0, 10, 0}, {0, 1, 0}}).size(), 0u);
}

TEST_F(PhysicsTest, RaycastSeesBodiesAtRestAndTriggers) {
    Floor();
    GameObject* ball = Ball("ball", {2, 0.5f, 0});
    Trigger("zone", {2, 3, 0}, {1, 1, 1});
    // Long enough for the ball to fall asleep; the assertion below makes sure the ray really tests
    // a sleeping body.
    Seconds(4);
    ASSERT_TRUE(ball->GetComponent<Rigidbody>()->IsSleeping());
    auto hits = Physics::RaycastAll(Ray{{2, 10, 0}, {0, -1, 0}});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].transform()->gameObject->name, "zone");
    EXPECT_EQ(hits[1].transform()->gameObject->name, "ball");
    EXPECT_EQ(hits[2].transform()->gameObject->name, "floor");
    EXPECT_EQ(hits[1].rigidbody(), ball->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, OverlapSphereFindsShapesItTouches) {
    GameObject* near = Ball("near", {0.9f, 5, 0});
    GameObject* far = Ball("far", {3, 5, 0});
    GameObject* onLayer = Box("layered", {-1, 5, 0}, {1, 1, 1}, false, 9);
    // The near ball's centre is 0.9 away, less than 0.7 + 0.5, and the box's face is 0.5 away. The
    // far ball's surface is 2.5 away.
    auto found = Physics::OverlapSphere({0, 5, 0}, 0.7f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject, near);
    EXPECT_EQ(found[1]->gameObject, onLayer);
    found = Physics::OverlapSphere({0, 5, 0}, 0.7f, ~(1 << 9));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({3, 5, 0}, 0.1f).front()->gameObject, far);
}

TEST_F(PhysicsTest, QueriesSeeTransformsMovedThisFrame) {
    GameObject* go = Box("crate", {0, 0, 0}, {1, 1, 1}, false);
    go->transform->SetPosition({5, 0, 0});
    // No frame runs after the move, so the queries themselves must take up the new transform. The
    // last check makes sure that nothing is left at the old place.
    EXPECT_EQ(Physics::RaycastAll(Ray{{5, 10, 0}, {0, -1, 0}}).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({5, 0, 0}, 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.1f).empty());
}

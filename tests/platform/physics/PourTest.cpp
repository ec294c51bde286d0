/*
 * Pours a seeded set of bodies between walls and checks the settled pile. Each pour returns the
 * final poses and, if asked, how many bodies are still awake. One test checks bounds and rest, the
 * other that a run can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "support/PhysicsPour.h"

namespace {

struct Pose {
    glm::vec3 p;
    glm::quat q;
};

// Pours one body per physics step, as the pipe does, then lets the pile settle for 20 s.
std::vector<Pose> Pour(uint64_t seed, int* awake = nullptr) {
    // A new engine for each pour, so nothing from an earlier pile carries over into the
    // comparison.
    Engine engine;
    pour::MakeWalls(engine.world());
    std::vector<GameObject*> bodies;
    for (const auto& body : pour::Bodies(seed)) {
        bodies.push_back(pour::MakeBody(engine.world(), body));
        engine.Frame(0.02f);
    }
    engine.RunFor(20.0, 0.02f);
    std::vector<Pose> out;
    int notSleeping = 0;
    for (GameObject* go : bodies) {
        out.push_back({go->transform->position(), go->transform->rotation()});
        notSleeping += !go->GetComponent<Rigidbody>()->IsSleeping();
    }
    if (awake) *awake = notSleeping;
    return out;
}

}  // namespace

TEST(PourTest, PileStaysInsideTheWallsAndComesToRest) {
    // A count can't be -1, so the final check also fails if the pour never writes it.
    int awake = -1;
    const auto poses = Pour(1234, &awake);
    ASSERT_EQ(poses.size(), 170u);
    for (size_t i = 0; i < poses.size(); ++i) {
        const glm::vec3 p = poses[i].p;
        EXPECT_TRUE(p.x > -5 && p.x < 5 && p.z > -8 && p.z < 8 && p.y > 0 && p.y < 4)
            << "body " << i << " at " << p.x << ", " << p.y << ", " << p.z;
    }
    EXPECT_EQ(awake, 0);
}

TEST(PourTest, SameSeedGivesTheSamePoses) {
    const auto a = Pour(99);
    const auto b = Pour(99);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // Compares bits, which is stricter than ==: even 0.0 and -0.0 would count as different.
        EXPECT_EQ(std::memcmp(&a[i].p, &b[i].p, sizeof(glm::vec3)), 0) << "body " << i;
        EXPECT_EQ(std::memcmp(&a[i].q, &b[i].q, sizeof(glm::quat)), 0) << "body " << i;
    }
}

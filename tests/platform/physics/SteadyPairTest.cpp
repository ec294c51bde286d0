// Pairs that barely move against each other reuse their contacts instead of finding them afresh
// every step. Motion too slow to trigger a fresh search must still be resolved: a floor rising under
// a resting box in steps below the reuse tolerance carries it up, it does not swallow it.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace {

std::vector<glm::vec3> CubeCorners(float half) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < 8; ++i)
        out.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
    return out;
}

}  // namespace

class SteadyPairTest : public PhysicsTest {};

TEST_F(SteadyPairTest, AFloorRisingSlowlyCarriesWhatRestsOnIt) {
    struct Case {
        const char* body;
        float risePerStep;
    };
    for (const Case c :
         {Case{"box", 0.0005f}, Case{"box", 0.0015f}, Case{"hull", 0.0005f}, Case{"ball", 0.0005f}}) {
        engine = std::make_unique<Engine>();
        GameObject* floor = Floor();
        GameObject* body = nullptr;
        if (std::string(c.body) == "box") {
            body = Box("body", {0, 0.5f, 0}, {1, 1, 1}, true);
        } else if (std::string(c.body) == "ball") {
            body = Ball("body", {0, 0.5f, 0});
        } else {
            body = world().CreateGameObject("body");
            body->transform->SetPosition({0, 0.5f, 0});
            body->AddComponent<Rigidbody>();
            body->AddComponent<MeshCollider>()->SetPoints(CubeCorners(0.5f));
        }
        Seconds(2.0, 0.02f);  // settled
        float lowest = INFINITY;
        for (int step = 0; step < 300; ++step) {
            floor->transform->SetPosition(floor->transform->position() + glm::vec3(0, c.risePerStep, 0));
            // A moved static shape wakes nothing by itself; the body is kept awake as a woken pile is.
            body->GetComponent<Rigidbody>()->WakeUp();
            engine->Frame(0.02f);
            const float floorTop = floor->transform->position().y + 0.5f;
            lowest = std::min(lowest, body->transform->position().y - 0.5f - floorTop);
        }
        // The body's underside never sinks more than a few millimetres into the floor.
        EXPECT_GT(lowest, -0.01f) << c.body << " on a floor rising " << c.risePerStep << " a step";
    }
}

TEST_F(SteadyPairTest, ABodyGrowingInPlaceStandsOnTheFloorNotInIt) {
    for (const char* kind : {"box", "hull", "ball"}) {
        engine = std::make_unique<Engine>();
        Floor();
        GameObject* body = nullptr;
        if (std::string(kind) == "box") {
            body = Box("body", {0, 0.5f, 0}, {1, 1, 1}, true);
        } else if (std::string(kind) == "ball") {
            body = Ball("body", {0, 0.5f, 0});
        } else {
            body = world().CreateGameObject("body");
            body->transform->SetPosition({0, 0.5f, 0});
            body->AddComponent<Rigidbody>();
            body->AddComponent<MeshCollider>()->SetPoints(CubeCorners(0.5f));
        }
        Seconds(2.0, 0.02f);  // settled: its pairs are steady
        // Grown step by step, as a scale tween grows a carried object: the shape is swapped in place.
        for (int step = 1; step <= 50; ++step) {
            body->transform->SetLocalScale(glm::vec3(1 + step / 50.0f));
            engine->Frame(0.02f);
        }
        Seconds(1.0, 0.02f);
        // Twice the size now: half of it, 1, above the floor's top.
        EXPECT_NEAR(body->transform->position().y, 1.0f, 0.03f) << kind;
    }
}

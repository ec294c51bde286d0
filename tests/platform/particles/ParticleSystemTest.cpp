/*
 * Runs particle systems inside a live engine and checks how many particles exist, where they are
 * and what colour they have as time passes. The tests build their systems through one fixture
 * helper with round numbers, so expected counts follow from rate times time. They then drive the
 * system with Play, Stop, Emit or Clear and advance the engine by frames or seconds before reading
 * the result. Emit, Clear and a clearing stop are checked without a frame in between, so their
 * effect must be immediate.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/particles/ParticleSystem.h"
#include "support/EngineTest.h"

class ParticleTest : public EngineTest {
protected:
    ParticleSystem* MakeSystem(const std::string& name, Transform* parent = nullptr) {
        auto* ps = world().CreateGameObject(name, parent)->AddComponent<ParticleSystem>();
        // With a life of 1 s and 20 births per second, the count after 0.5 s is 10 and levels off
        // near 20. Zero speed keeps start motion out of the tests that don't set it.
        ps->startLifetime = 1.0f;
        ps->rateOverTime = 20;
        ps->startSpeed = 0;
        return ps;
    }
};

TEST_F(ParticleTest, PlayAndStopReachTheChildSystems) {
    ParticleSystem* spark = MakeSystem("sparkParticle");
    // Each system is parented to the one before, so dust is a grandchild of spark and the calls
    // below must reach more than one level down.
    ParticleSystem* glow = MakeSystem("glow", spark->transform);
    ParticleSystem* dust = MakeSystem("dust", glow->transform);

    spark->Play();
    for (ParticleSystem* s : {spark, glow, dust}) EXPECT_TRUE(s->isPlaying()) << s->gameObject->name;
    Seconds(0.5);
    for (ParticleSystem* s : {spark, glow, dust})
        EXPECT_NEAR(s->particleCount(), 10, 1) << s->gameObject->name;

    // Stop emitting: what is alive fades out, then the systems are done.
    spark->Stop();
    for (ParticleSystem* s : {spark, glow, dust}) {
        EXPECT_FALSE(s->isEmitting());
        // An explicit Stop ends isPlaying at once even though particles remain, so only IsAlive
        // tells whether something is still visible. A system that runs out by itself behaves
        // differently, as the burst test shows.
        EXPECT_FALSE(s->isPlaying());
        EXPECT_TRUE(s->IsAlive());
    }
    const int before = dust->particleCount();
    Seconds(0.75);  // those born in the first quarter second have lived their second
    EXPECT_LT(dust->particleCount(), before);
    EXPECT_GT(dust->particleCount(), 0);
    // Now 0.75 + 0.3 = 1.05 s have passed since Stop, longer than the 1 s life of the last
    // particle born.
    Seconds(0.3);
    for (ParticleSystem* s : {spark, glow, dust}) EXPECT_FALSE(s->IsAlive()) << s->gameObject->name;

    // Without children only the system itself.
    spark->Play(false);
    EXPECT_TRUE(spark->isPlaying());
    EXPECT_FALSE(glow->isPlaying());
    spark->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(spark->particleCount(), 0);
}

TEST_F(ParticleTest, BurstsAndOneCycleSystemsEndByThemselves) {
    ParticleSystem* money = MakeSystem("moneyParticle");
    money->looping = false;
    money->duration = 0.5f;
    // With no steady rate, the bursts are the only source, so the counts are exact: 30 at the
    // start and 30 + 5 = 35 after 0.25 s.
    money->rateOverTime = 0;
    money->bursts = {{0.0f, 30}, {0.25f, 5}};
    money->Play();
    Frames(1);
    EXPECT_EQ(money->particleCount(), 30);
    Seconds(0.3);
    EXPECT_EQ(money->particleCount(), 35);
    // About 0.6 s have passed: the 0.5 s cycle is over, but the first burst lives until 1 s.
    Seconds(0.3);
    EXPECT_FALSE(money->isEmitting());
    EXPECT_TRUE(money->isPlaying()) << "still playing while its particles live";
    Seconds(0.7);  // the second burst, born at 0.25 s, lives until 1.25 s
    EXPECT_FALSE(money->isPlaying());
    EXPECT_EQ(money->particleCount(), 0);

    // Played again after its cycle, it starts over.
    money->Play();
    Frames(1);
    EXPECT_EQ(money->particleCount(), 30);
    // Clear drops the living particles without stopping the system, unlike StopEmittingAndClear.
    money->Clear();
    EXPECT_EQ(money->particleCount(), 0);
    EXPECT_TRUE(money->isPlaying());
}

TEST_F(ParticleTest, MovingTheObjectMovesTheEmitter) {
    for (auto space : {ParticleSystem::SimulationSpace::World, ParticleSystem::SimulationSpace::Local}) {
        ParticleSystem* bomb = MakeSystem("bombParticle");
        bomb->simulationSpace = space;
        bomb->shape = ParticleSystem::Shape::Point;
        bomb->rateOverTime = 0;
        bomb->Play();
        // With a rate of zero these two calls are the only births, and no frame runs between them.
        // So p[0] is born at the origin and p[1] after the move.
        bomb->Emit(1);
        bomb->transform->SetPosition({3, 0, 4});
        bomb->Emit(1);
        const auto& p = bomb->particles();
        ASSERT_EQ(p.size(), 2u);
        const bool world = space == ParticleSystem::SimulationSpace::World;
        // A world particle stays where it was born; a local one rides along.
        EXPECT_EQ(bomb->ParticleWorldPosition(p[0]), world ? glm::vec3(0) : glm::vec3(3, 0, 4));
        EXPECT_EQ(bomb->ParticleWorldPosition(p[1]), glm::vec3(3, 0, 4));
        Destroy(bomb->gameObject);
        Frames(1);
    }
}

TEST_F(ParticleTest, ParticlesTakeTheStartColourFallAndFade) {
    ParticleSystem* key = MakeSystem("keyParticle");
    key->rateOverTime = 0;
    key->gravityModifier = 1;
    key->simulationSpace = ParticleSystem::SimulationSpace::World;
    key->shape = ParticleSystem::Shape::Point;
    key->startColor = {1, 0.8f, 0, 1};
    key->Play();
    key->Emit(1);
    key->startColor = {0, 0, 1, 1};  // later particles only
    key->Emit(1);
    Seconds(0.5);
    // The stored colour keeps the start value, while ParticleColor applies the fade: halfway
    // through a 1 s life, alpha 1 has become 0.5.
    const auto& p = key->particles();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(glm::vec3(p[0].color), glm::vec3(1, 0.8f, 0));
    EXPECT_EQ(glm::vec3(p[1].color), glm::vec3(0, 0, 1));
    // Half a second of free fall: 0.5 g t² (stepwise integration lands within a frame of it).
    EXPECT_NEAR(p[0].position.y, -0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(key->ParticleColor(p[0]).a, 0.5f, 0.02f);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    for (ParticleSystem* s : {a, b}) {
        // A start speed is needed here; at speed zero, different random directions would leave no
        // trace in the positions.
        s->startSpeed = 3;
        s->randomSeed = 7;
        s->Play();
    }
    Seconds(0.5);
    // Must hold before the loop, which indexes both systems by the first one's count.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[static_cast<size_t>(i)].position,
                  b->particles()[static_cast<size_t>(i)].position);
    // Cone particles fly within the cone about the object's up axis.
    for (const auto& p : a->particles())
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 1, 0)),
                  std::cos(glm::radians(25.0f)) - 1e-4f);
}

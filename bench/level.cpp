// A whole frame of a big main level (169 objects, a batch of 4 boxes) while the autoplay bot plays it:
// the game's logic and our physics together, against a bare Bullet world holding the same bodies and
// static shapes, stepped as many times as ours stepped in that frame, in the same run.
//
// Before each frame the bare world takes every body's pose, velocity and sleep state from ours, so
// both step the same pile; the copy is not timed. Counters are microseconds per frame (1/60 s);
// ratio = our median / bare median. The bot's own decisions run in the timed frame, as in the game.

#include <benchmark/benchmark.h>

#include "BigLevel.h"
#include "StepStats.h"
#include "platform/core/Ref.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/AutoplayBot.h"
#include "content/GameScenes.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 1200;

btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
btTransform PoseOf(const Transform& t) {
    const glm::quat q = t.rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.position()));
}

struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Handles: boxes close and destroy what they took while the frames are measured.
    std::vector<std::pair<Ref<Rigidbody>, btRigidBody*>> bodies;
    std::vector<std::pair<Ref<Transform>, btCollisionObject*>> statics;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    }
    ~BareWorld() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) world.removeCollisionObject(it->get());
    }

    void AddStatic(BoxCollider& c) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(c.size * c.transform->lossyScale() * 0.5f)));
        std::unique_ptr<btCollisionObject> o =
            c.isTrigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(PoseOf(*c.transform));
        o->setCollisionFlags(c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE
                                         : btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get());
        statics.emplace_back(Ref<Transform>(c.transform), o.get());
        objects.push_back(std::move(o));
    }

    void AddBody(Rigidbody& rb, const MeshCollider& c) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (glm::vec3 p : c.points()) hull->addPoint(Bt(p), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        btVector3 inertia;
        hull->calculateLocalInertia(rb.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, hull.get(), inertia);
        info.m_startWorldTransform = PoseOf(*rb.transform);
        shapes.push_back(std::move(hull));
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        bodies.emplace_back(Ref<Rigidbody>(&rb), body.get());
        objects.push_back(std::move(body));
    }

    // A body whose object is gone leaves the bare world too, as it left ours.
    void Follow() {
        for (auto& [t, o] : statics) {
            if (!o) continue;
            if (!t) {
                world.removeCollisionObject(o);
                o = nullptr;
                continue;
            }
            o->setWorldTransform(PoseOf(*t));
            world.updateSingleAabb(o);
        }
        for (auto& [rb, b] : bodies) {
            if (!b) continue;
            if (!rb) {
                world.removeRigidBody(b);
                b = nullptr;
                continue;
            }
            const btTransform pose = PoseOf(*rb->transform);
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
            b->setLinearVelocity(Bt(rb->velocity()));
            b->setAngularVelocity(Bt(rb->angularVelocity()));
            if (rb->IsSleeping())
                b->setActivationState(ISLAND_SLEEPING);
            else
                b->activate(true);
            world.updateSingleAabb(b);
        }
    }
    void Step() { world.stepSimulation(0.02f, 0, 0.02f); }
};

void BM_BigLevelFrameWithBot(benchmark::State& state) {
    for (auto _ : state) {
        const std::filesystem::path data = big_level::Prepare("quorvel-bench-level");
        Engine engine;
        AutoplayBot bot([](const std::string&) {});
        big_level::Load(engine, bot);
        int steps = 0;
        engine.AddFixedStepHandler([&](float) { ++steps; });
        engine.RunFrames(2, kFrame);
        LevelController* lc = big_level::Start(engine, [&] { engine.Frame(kFrame); });
        BareWorld bare;
        for (BoxCollider* c : engine.world().FindObjectsOfType<BoxCollider>())
            if (!c->attachedRigidbody() && c->gameObject->activeInHierarchy()) bare.AddStatic(*c);
        int bodies = 0;
        for (Rigidbody* rb : engine.world().FindObjectsOfType<Rigidbody>())
            if (auto* c = rb->gameObject->GetComponent<MeshCollider>();
                c && rb->gameObject->activeInHierarchy()) {
                bare.AddBody(*rb, *c);
                ++bodies;
            }
        std::vector<double> tOurs, tBare;
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            steps = 0;
            tOurs.push_back(TimeUs([&] { engine.Frame(kFrame); }));
            bare.Follow();
            const int n = steps;
            tBare.push_back(TimeUs([&] {
                for (int i = 0; i < n; ++i) bare.Step();
            }));
        }
        const Stats o = Summarize(tOurs), b = Summarize(tBare);
        state.counters["bodies"] = bodies;
        state.counters["ours_med_us"] = o.median;
        state.counters["ours_p99_us"] = o.p99;
        state.counters["bare_med_us"] = b.median;
        state.counters["bare_p99_us"] = b.p99;
        state.counters["ratio_med"] = o.median / b.median;
        state.counters["ratio_p99"] = o.p99 / b.p99;
        state.counters["objects_left"] = static_cast<double>(lc->allObjects.size());
        engine.SetInputHook(nullptr);
        std::filesystem::remove_all(data);
    }
}
BENCHMARK(BM_BigLevelFrameWithBot)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

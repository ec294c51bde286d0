// Our physics step against a bare Bullet world holding the same bodies, stepped in lockstep in the
// same run (so both see the same machine load), plus the cost of the two queries.
//
//   Pour:       170 mixed bodies dropped one per step into the walled area, 500 steps.
//   AwakePile:  the settled pile with every body woken before each step (lifting one object wakes
//               the whole pile for Bullet's 2 s deactivation time), 300 steps.
//   ...Triggers: the same with four box trigger volumes in the pile; ours delivers their events, the
//               bare world has four plain ghost objects that respond to nothing.
// Counters are microseconds per step; ratio = our median / bare median; with triggers,
// vs_bare_no_trig_med = our median / the median of a third, bare world with no triggers at all.

#include <benchmark/benchmark.h>

#include "StepStats.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/PhysicsPour.h"

namespace {

btVector3 Bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

// Bare Bullet with the same bodies and settings as ours, and nothing else.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        for (const pour::Slab& w : pour::Walls()) {
            auto* shape = Keep(std::make_unique<btBoxShape>(Bt(w.size * 0.5f)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(w.center)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
    }
    ~BareWorld() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) world.removeCollisionObject(it->get());
    }

    btCollisionShape* Keep(std::unique_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }

    btCollisionShape* ShapeOf(const pour::BodySpec& b) {
        switch (b.kind) {
            case ColliderShapeKind::Box: {
                auto box = std::make_unique<btBoxShape>(Bt(b.size * 0.5f));
                box->setMargin(std::min(0.04f, std::min({b.size.x, b.size.y, b.size.z}) * 0.25f));
                return Keep(std::move(box));
            }
            case ColliderShapeKind::Sphere:
                return Keep(std::make_unique<btSphereShape>(b.size.x));
            case ColliderShapeKind::Capsule:
                return Keep(
                    std::make_unique<btCapsuleShape>(b.size.x, std::max(0.0f, b.size.y - 2 * b.size.x)));
            case ColliderShapeKind::Cylinder:
                return Keep(
                    std::make_unique<btCylinderShape>(btVector3(b.size.x, b.size.y * 0.3f, b.size.x)));
            case ColliderShapeKind::ConvexHull: {
                auto hull = std::make_unique<btConvexHullShape>();
                for (glm::vec3 p : pour::HullPoints(b.size.x * 1.2f)) hull->addPoint(Bt(p), false);
                hull->recalcLocalAabb();
                hull->setMargin(0.01f);
                return Keep(std::move(hull));
            }
        }
        return nullptr;
    }

    void Add(const pour::BodySpec& b) {
        btCollisionShape* shape = ShapeOf(b);
        btVector3 inertia;
        shape->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w), Bt(b.position));
        auto body = std::make_unique<btRigidBody>(info);
        const float dt = 0.02f;
        body->setDamping(0, 1.0f - std::pow(1.0f + 0.05f * dt, -1.0f / dt));
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        const float smallest = std::max(0.01f, std::min({e.x(), e.y(), e.z()}));
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.4f);
        world.addRigidBody(body.get());
        bodies.push_back(body.get());
        objects.push_back(std::move(body));
    }

    void AddGhost(glm::vec3 center, glm::vec3 size) {
        auto* shape = Keep(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
        auto ghost = std::make_unique<btGhostObject>();
        ghost->setCollisionShape(shape);
        ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(ghost.get());
        objects.push_back(std::move(ghost));
    }

    void Step() { world.stepSimulation(0.02f, 0, 0.02f); }
    void WakeAll() {
        for (btRigidBody* b : bodies) b->activate(true);
    }
    template <class Ours>
    void CopyPoses(const Ours& ours) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const Transform& t = *ours.bodies[i]->transform;
            const glm::quat q = t.rotation();
            const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.position()));
            bodies[i]->setWorldTransform(pose);
            bodies[i]->setInterpolationWorldTransform(pose);
            bodies[i]->setLinearVelocity(btVector3(0, 0, 0));
            bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
            world.updateSingleAabb(bodies[i]);
        }
    }
};

struct StayCounter : Component {
    long stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
    bool WantsUpdate() const override { return false; }
};

// Our engine's world with the same bodies; steps are driven directly so only physics is timed.
struct OurWorld {
    Engine engine;
    std::vector<Rigidbody*> bodies;
    OurWorld() { pour::MakeWalls(engine.world()); }
    void Add(const pour::BodySpec& b) {
        bodies.push_back(pour::MakeBody(engine.world(), b)->GetComponent<Rigidbody>());
    }
    void AddTrigger(glm::vec3 center, glm::vec3 size) {
        GameObject* go = engine.world().CreateGameObject("box");
        go->transform->SetPosition(center);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = true;
        go->AddComponent<StayCounter>();
    }
    void Step() { PhysicsWorld::Of(engine).Step(0.02f); }
    void WakeAll() {
        for (Rigidbody* b : bodies) b->WakeUp();
    }
};

const glm::vec3 kTriggerCenters[4] = {{-3, 0.75f, -5}, {3, 0.75f, -5}, {-3, 0.75f, 5}, {3, 0.75f, 5}};
const glm::vec3 kTriggerSize{2.5f, 1.5f, 2.5f};

void Report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& bare,
            const std::vector<double>& bareNoTriggers) {
    const Stats o = Summarize(ours), b = Summarize(bare);
    state.counters["ours_med_us"] = o.median;
    state.counters["ours_p99_us"] = o.p99;
    state.counters["bare_med_us"] = b.median;
    state.counters["bare_p99_us"] = b.p99;
    state.counters["ratio_med"] = o.median / b.median;
    state.counters["ratio_p99"] = o.p99 / b.p99;
    if (!bareNoTriggers.empty()) {
        // What the four triggers cost us over a bare world that has none at all.
        const Stats n = Summarize(bareNoTriggers);
        state.counters["vs_bare_no_trig_med"] = o.median / n.median;
    }
}

void Pour(benchmark::State& state, bool triggers) {
    for (auto _ : state) {
        OurWorld ours;
        BareWorld bare, plain;
        if (triggers)
            for (glm::vec3 c : kTriggerCenters) {
                ours.AddTrigger(c, kTriggerSize);
                bare.AddGhost(c, kTriggerSize);
            }
        const auto specs = pour::Bodies(7);
        std::vector<double> tOurs, tBare, tPlain;
        for (int step = 0; step < 500; ++step) {
            if (step < static_cast<int>(specs.size())) {
                ours.Add(specs[static_cast<size_t>(step)]);
                bare.Add(specs[static_cast<size_t>(step)]);
                if (triggers) plain.Add(specs[static_cast<size_t>(step)]);
            }
            tOurs.push_back(TimeUs([&] { ours.Step(); }));
            tBare.push_back(TimeUs([&] { bare.Step(); }));
            if (triggers) tPlain.push_back(TimeUs([&] { plain.Step(); }));
        }
        Report(state, tOurs, tBare, tPlain);
    }
}

void AwakePile(benchmark::State& state, bool triggers) {
    for (auto _ : state) {
        OurWorld ours;
        BareWorld bare, plain;
        if (triggers)
            for (glm::vec3 c : kTriggerCenters) {
                ours.AddTrigger(c, kTriggerSize);
                bare.AddGhost(c, kTriggerSize);
            }
        for (const auto& body : pour::Bodies(7)) {
            ours.Add(body);
            bare.Add(body);
            plain.Add(body);
            ours.Step();
            bare.Step();
            plain.Step();
        }
        for (int i = 0; i < 600; ++i) {
            ours.Step();
            bare.Step();
            plain.Step();
        }
        // The piles settled a little differently; time them all from ours, so each step does the same work.
        bare.CopyPoses(ours);
        plain.CopyPoses(ours);
        std::vector<double> tOurs, tBare, tPlain;
        for (int step = 0; step < 300; ++step) {
            ours.WakeAll();
            bare.WakeAll();
            plain.WakeAll();
            tOurs.push_back(TimeUs([&] { ours.Step(); }));
            tBare.push_back(TimeUs([&] { bare.Step(); }));
            if (triggers) tPlain.push_back(TimeUs([&] { plain.Step(); }));
        }
        Report(state, tOurs, tBare, tPlain);
    }
}

void BM_Pour(benchmark::State& s) {
    Pour(s, false);
}
void BM_PourFourTriggers(benchmark::State& s) {
    Pour(s, true);
}
void BM_AwakePile(benchmark::State& s) {
    AwakePile(s, false);
}
void BM_AwakePileFourTriggers(benchmark::State& s) {
    AwakePile(s, true);
}
BENCHMARK(BM_Pour)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PourFourTriggers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AwakePile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AwakePileFourTriggers)->Iterations(1)->Unit(benchmark::kMillisecond);

// The queries on a settled pile with its four box triggers.
struct Pile {
    OurWorld ours;
    Pile() {
        for (glm::vec3 c : kTriggerCenters) ours.AddTrigger(c, kTriggerSize);
        for (const auto& body : pour::Bodies(7)) {
            ours.Add(body);
            ours.Step();
        }
        for (int i = 0; i < 600; ++i) ours.Step();
    }
};

void BM_RaycastAll(benchmark::State& state) {
    Pile pile;
    const Ray ray{{0.3f, 10, 0.4f}, {0, -1, 0}};
    size_t hits = 0;
    for (auto _ : state) {
        auto h = Physics::RaycastAll(ray);
        hits = h.size();
        benchmark::DoNotOptimize(h);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
    Pile pile;
    size_t found = 0;
    for (auto _ : state) {
        auto f = Physics::OverlapSphere({0.3f, 0.5f, 0.4f}, 0.7f);
        found = f.size();
        benchmark::DoNotOptimize(f);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

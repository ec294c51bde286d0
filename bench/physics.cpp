// Our physics step on the catalogue's own objects, against two bare Bullet worlds holding the same
// bodies, all stepped in the same run so they see the same machine load (see BareBullet.h):
//   bare   — our shapes and settings without our layer: ratio_med = ours / bare;
//   today  — every object its own hull of all its recipe's points, Bullet's defaults, as the game
//            ran before colliders were fitted: speedup_med = today / ours.
// The objects are a main level's: every kind of objTemplates in turn (a seeded shuffle), dropped at
// seeded places over the walled 10 × 16 area; the bonus pile is the bonus level's one kind.
//
//   AwakePile/objects:N  the settled pile with every body woken before each step (lifting one object
//                        wakes the whole pile for Bullet's 2 s deactivation time), 300 steps.
//   Pour/objects:N       N bodies dropped one per step, then 200 steps while they settle.
//   AwakePileFourTriggers the 170 pile with four box trigger volumes in it; ours delivers their
//                        events, the bare world has four plain ghosts that respond to nothing.
//   BonusPile            the bonus level's 60 objects awake, against 60 of a main level (run just
//                        before it: one engine is current at a time); the other counters are the bonus
//                        pile's.
// Counters are microseconds of the thread's CPU time per step unless named otherwise (other helpers
// load this machine; their preemption is no cost of ours); frame_ms is the median step times the
// steps in a 1/60 s frame at the game's time scale (2 × 1/60 s / 0.02 s = 5/3 steps).

#include <benchmark/benchmark.h>

#include "BareBullet.h"
#include "StepStats.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "content/Catalogue.h"
#include "content/ObjectTemplates.h"
#include "level/Models.h"
#include "platform/core/GameObject.h"
#include "platform/loop/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "support/PhysicsPour.h"

namespace {

constexpr double kStepsPerFrame = 2.0 * (1.0 / 60.0) / 0.02;
constexpr int kSettleSteps = 500;
constexpr int kTimedSteps = 300;

struct Drop {
    Models kind;
    glm::vec3 position;
    glm::quat rotation;
};

const Catalogue& TheCatalogue() {
    static const std::shared_ptr<const Catalogue> catalogue = [] {
        CatalogueResult r = Catalogue::Load();
        if (!r) std::abort();
        return std::make_shared<const Catalogue>(std::move(*r.catalogue));
    }();
    return *catalogue;
}

// A main level's mix: every ordinary kind once before any comes again.
std::vector<Models> MainKinds(int count) {
    std::vector<Models> kinds = TheCatalogue().objTemplates;
    std::mt19937 rng(7);
    std::shuffle(kinds.begin(), kinds.end(), rng);
    std::vector<Models> out;
    for (int i = 0; i < count; ++i) out.push_back(kinds[static_cast<size_t>(i) % kinds.size()]);
    return out;
}

std::vector<Models> BonusKinds(int count) {
    return std::vector<Models>(static_cast<size_t>(count), TheCatalogue().dollarTemplates.front());
}

std::vector<Drop> Drops(const std::vector<Models>& kinds) {
    Random::InitState(3);
    std::vector<Drop> out;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const glm::vec3 p{Random::Range(-4.0f, 4.0f), 5.0f + 0.5f * static_cast<float>(i % 6),
                          Random::Range(-7.0f, 7.0f)};
        const glm::quat q(glm::radians(glm::vec3(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f),
                                                 Random::Range(0.0f, 360.0f))));
        out.push_back({kinds[i], p, q});
    }
    return out;
}

struct StayCounter : Component {
    long stays = 0;
    void OnTriggerStay(Collider&) override { ++stays; }
    bool WantsUpdate() const override { return false; }
};

// Our engine's world with the level's own templates; steps are driven directly so only physics is
// timed.
struct OurWorld {
    Engine engine;
    content::ObjectTemplates templates{std::make_shared<const Catalogue>(TheCatalogue())};
    std::vector<Rigidbody*> bodies;
    OurWorld() { pour::MakeWalls(engine.world()); }
    void Add(const Drop& d) {
        GameObject* go = templates.For(d.kind).Instantiate();
        go->transform->SetPosition(d.position);
        go->transform->SetRotation(d.rotation);
        bodies.push_back(go->GetComponent<Rigidbody>());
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

// A bare world with the walls and the drops' bodies, added as ours adds them.
struct Bare : bare::World {
    explicit Bare(bare::Setup setup) : bare::World(setup) {
        for (const pour::Slab& w : pour::Walls()) {
            ColliderShape s;
            s.kind = ColliderShapeKind::Box;
            s.size = w.size;
            AddStatic(s, btTransform(btQuaternion::getIdentity(), bare::Bt(w.center)), false);
        }
    }
    void Add(OurWorld& ours, const Drop& d) {
        const Rigidbody& rb = *ours.bodies.back();
        const btTransform pose(btQuaternion(d.rotation.x, d.rotation.y, d.rotation.z, d.rotation.w),
                               bare::Bt(d.position));
        btCollisionShape* shape = setup == bare::Setup::Same
                                      ? ShapeOf(rb.gameObject->GetComponent<Collider>()->shape())
                                      : TodayShapeOf(TheCatalogue().Recipe(d.kind).HullPoints());
        AddBody(shape, pose, rb);
    }
    void AddGhost(glm::vec3 center, glm::vec3 size) {
        ColliderShape s;
        s.kind = ColliderShapeKind::Box;
        s.size = size;
        AddStatic(s, btTransform(btQuaternion::getIdentity(), bare::Bt(center)), true);
    }
};

const glm::vec3 kTriggerCenters[4] = {{-3, 0.75f, -5}, {3, 0.75f, -5}, {-3, 0.75f, 5}, {3, 0.75f, 5}};
const glm::vec3 kTriggerSize{2.5f, 1.5f, 2.5f};

// Three worlds filled with the same drops, one per step, each stepping its own pile.
struct Piles {
    OurWorld ours;
    Bare same{bare::Setup::Same}, today{bare::Setup::Today};
    std::vector<double> tOurs, tSame, tToday;

    void Pour(const std::vector<Drop>& drops, int extraSteps, bool timed) {
        for (size_t i = 0; i < drops.size() + static_cast<size_t>(extraSteps); ++i) {
            if (i < drops.size()) {
                ours.Add(drops[i]);
                same.Add(ours, drops[i]);
                today.Add(ours, drops[i]);
            }
            StepAll(timed);
        }
    }
    void StepAll(bool timed) {
        const double a = CpuUs([&] { ours.Step(); });
        const double b = CpuUs([&] { same.Step(); });
        const double c = CpuUs([&] { today.Step(); });
        if (!timed) return;
        tOurs.push_back(a);
        tSame.push_back(b);
        tToday.push_back(c);
    }
    // The piles settled a little differently; time them all from ours, so each step does the same work.
    void AwakeFromOurs(int steps) {
        same.CopyPoses(ours.bodies);
        today.CopyPoses(ours.bodies);
        for (int i = 0; i < steps; ++i) {
            ours.WakeAll();
            same.WakeAll();
            today.WakeAll();
            StepAll(true);
        }
    }
};

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

void Report(benchmark::State& state, const Piles& p, int objects) {
    const Stats o = Summarize(p.tOurs), b = Summarize(p.tSame), t = Summarize(p.tToday);
    state.counters["ours_med_us"] = o.median;
    state.counters["ours_p99_us"] = o.p99;
    state.counters["bare_med_us"] = b.median;
    state.counters["today_med_us"] = t.median;
    state.counters["ratio_med"] = o.median / b.median;
    state.counters["speedup_med"] = t.median / o.median;
    state.counters["frame_ms"] = o.median * kStepsPerFrame / 1000.0;
    state.counters["us_per_object"] = o.median / objects;
}

void BM_AwakePile(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Piles p;
        p.Pour(Drops(MainKinds(n)), kSettleSteps, false);
        p.AwakeFromOurs(kTimedSteps);
        Report(state, p, n);
    }
}
BENCHMARK(BM_AwakePile)
    ->ArgName("objects")
    ->Arg(40)
    ->Arg(85)
    ->Arg(170)
    ->Arg(340)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_Pour(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Piles p;
        p.Pour(Drops(MainKinds(n)), 200, true);
        Report(state, p, n);
        // A pour's cost is its whole length, not its middle step.
        state.counters["ours_mean_us"] = Mean(p.tOurs);
        state.counters["today_mean_us"] = Mean(p.tToday);
        state.counters["speedup_mean"] = Mean(p.tToday) / Mean(p.tOurs);
    }
}
BENCHMARK(BM_Pour)->ArgName("objects")->Arg(170)->Arg(340)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AwakePileFourTriggers(benchmark::State& state) {
    for (auto _ : state) {
        Piles p;
        Bare ghosts(bare::Setup::Same);
        for (glm::vec3 c : kTriggerCenters) {
            p.ours.AddTrigger(c, kTriggerSize);
            ghosts.AddGhost(c, kTriggerSize);
        }
        const auto drops = Drops(MainKinds(170));
        p.Pour(drops, kSettleSteps, false);
        for (size_t i = 0; i < drops.size(); ++i) {
            const Rigidbody& rb = *p.ours.bodies[i];
            ghosts.AddBody(ghosts.ShapeOf(rb.gameObject->GetComponent<Collider>()->shape()),
                           bare::PoseOf(*rb.transform), rb);
        }
        p.same.CopyPoses(p.ours.bodies);
        p.today.CopyPoses(p.ours.bodies);
        std::vector<double> tGhosts;
        for (int i = 0; i < kTimedSteps; ++i) {
            p.ours.WakeAll();
            p.same.WakeAll();
            p.today.WakeAll();
            ghosts.WakeAll();
            p.StepAll(true);
            tGhosts.push_back(CpuUs([&] { ghosts.Step(); }));
        }
        Report(state, p, 170);
        // Ours with triggers against a bare world with the same four ghosts, and against one without.
        state.counters["ratio_med"] = Summarize(p.tOurs).median / Summarize(tGhosts).median;
        state.counters["vs_bare_no_trig_med"] = Summarize(p.tOurs).median / Summarize(p.tSame).median;
    }
}
BENCHMARK(BM_AwakePileFourTriggers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BonusPile(benchmark::State& state) {
    constexpr int kObjects = 60;
    for (auto _ : state) {
        // One engine is current at a time, so the two piles take turns.
        const auto awake = [&](const std::vector<Models>& kinds, Stats& ours, Stats& today) {
            Piles p;
            p.Pour(Drops(kinds), kSettleSteps, false);
            p.AwakeFromOurs(kTimedSteps);
            ours = Summarize(p.tOurs);
            today = Summarize(p.tToday);
            Report(state, p, kObjects);
        };
        Stats main{}, mainToday{}, bonus{}, bonusToday{};
        awake(MainKinds(kObjects), main, mainToday);
        awake(BonusKinds(kObjects), bonus, bonusToday);
        state.counters["main_us_per_object"] = main.median / kObjects;
        state.counters["bonus_vs_main_per_object"] = bonus.median / main.median;
        state.counters["today_bonus_vs_main_per_object"] = bonusToday.median / mainToday.median;
    }
}
BENCHMARK(BM_BonusPile)->Iterations(1)->Unit(benchmark::kMillisecond);

// The queries on a settled pile of 170 with its four box triggers.
struct QueryPile {
    OurWorld ours;
    QueryPile() {
        for (glm::vec3 c : kTriggerCenters) ours.AddTrigger(c, kTriggerSize);
        for (const Drop& d : Drops(MainKinds(170))) {
            ours.Add(d);
            ours.Step();
        }
        for (int i = 0; i < kSettleSteps; ++i) ours.Step();
    }
};

void BM_RaycastAll(benchmark::State& state) {
    QueryPile pile;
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
    QueryPile pile;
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

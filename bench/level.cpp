// Whole frames of a main level while the autoplay bot plays it: the game's logic and our physics
// together, against a bare Bullet world holding the same bodies and static shapes with the same
// Bullet settings (BareBullet.h, Setup::Same), stepped as many times as ours stepped in that frame,
// in the same run. Rows by the level's object count: 40, 85, 169 (the largest level a player meets),
// 340 and 680; the two past the largest are set past the save's clamp (big_level::PastTheClamp), and
// `bodies` is the count of bodies the row measured.
//
// Before each frame the bare world takes every body's pose, velocity and sleep state from ours, so
// both step the same pile; the copy is not timed. The bot's own decisions (when it picks a target it
// casts up to six rays at each candidate: up to a millisecond) are timed apart, as bot_p99, and left
// out of ours: a player's touch costs the frame nothing of the kind, while its input still goes
// through ScriptedInput and CatchObject in the timed frame. with_bot_ratio_p99 puts them back in.
// Counters are microseconds per frame (1/60 s) of wall time: p50, p99 and max for ours and bare,
// ratio_p50 and ratio_p99 = ours / bare; cpu_* are the same on this thread's CPU time, which the
// preemption of a loaded machine does not reach. Ours is split in two: physics steps
// (ours_physics_p99) and the rest of the frame (ours_logic_p99: updates, routines, tweens, the
// end-of-frame destruction of what the boxes took).

#include <benchmark/benchmark.h>

#include "BareBullet.h"
#include "BigLevel.h"
#include "StepStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "content/GameScenes.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/files/SaveWriter.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 1200;

using Clock = std::chrono::steady_clock;
double Us(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

btTransform PoseWithCenter(const Collider& c) {
    const btTransform pose = bare::PoseOf(*c.transform);
    return pose * btTransform(btQuaternion::getIdentity(), bare::Bt(c.center * c.transform->lossyScale()));
}

// The bare world, following ours: bodies and statics whose objects are gone leave it too.
struct Follower : bare::World {
    Follower() : bare::World(bare::Setup::Same) {}
    std::vector<std::pair<Ref<Rigidbody>, btRigidBody*>> followed;
    std::vector<std::pair<Ref<Collider>, btCollisionObject*>> statics;

    void AddStatic(Collider& c) {
        ColliderShape s = c.shape();
        btCollisionShape* shape = Keep(physics_detail::MakeShape(s, c.transform->lossyScale()));
        std::unique_ptr<btCollisionObject> o =
            c.isTrigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(PoseWithCenter(c));
        o->setCollisionFlags(c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE
                                         : btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get());
        statics.emplace_back(Ref<Collider>(&c), o.get());
        objects.push_back(std::move(o));
    }
    void AddBody(Rigidbody& rb, Collider& c) {
        const glm::vec3 scale = rb.transform->lossyScale();
        btCollisionShape* shape =
            scale == glm::vec3(1) ? ShapeOf(c.shape()) : Keep(physics_detail::MakeShape(c.shape(), scale));
        followed.emplace_back(Ref<Rigidbody>(&rb),
                              bare::World::AddBody(shape, bare::PoseOf(*rb.transform), rb));
    }
    void Follow() {
        for (auto& [c, o] : statics) {
            if (!o) continue;
            if (!c) {
                world.removeCollisionObject(o);
                o = nullptr;
                continue;
            }
            o->setWorldTransform(PoseWithCenter(*c));
            world.updateSingleAabb(o);
        }
        for (auto& [rb, b] : followed) {
            if (!b) continue;
            if (!rb) {
                world.removeRigidBody(b);
                b = nullptr;
                continue;
            }
            const btTransform pose = bare::PoseOf(*rb->transform);
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
            b->setLinearVelocity(bare::Bt(rb->velocity()));
            b->setAngularVelocity(bare::Bt(rb->angularVelocity()));
            if (rb->IsSleeping())
                b->setActivationState(ISLAND_SLEEPING);
            else
                b->activate(true);
            world.updateSingleAabb(b);
        }
    }
};

struct FrameStats {
    double p50, p99, max;
};
FrameStats Of(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    const Stats s = Summarize(us);
    return {s.median, s.p99, us.back()};
}

void BM_LevelFrameWithBot(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Engine engine;
        const std::filesystem::path data = big_level::Prepare("quorvel-bench-level", objects);
        engine.world().CreateGameObject("GameMaster")->AddComponent<GameMaster>();
        big_level::PastTheClamp(objects);
        content::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene("Game_Invert");
        AutoplayBot bot([](const std::string&) {});
        Clock::time_point inputDone{}, lastStep{};
        double botUs = 0, botCpuUs = 0;
        engine.SetInputHook([&] {
            const double cpu = ThreadCpuUs();
            botUs = TimeUs([&] { bot.Tick(); });
            botCpuUs = ThreadCpuUs() - cpu;
            Input::BeginFrame();
            inputDone = lastStep = Clock::now();
        });
        engine.RunFrames(2, kFrame);
        int steps = 0;
        // Runs after the physics world's own step handler, made with the scene's first collider.
        engine.AddFixedStepHandler([&](float) {
            ++steps;
            lastStep = Clock::now();
        });
        // Until the first batch stands in the row and the bot is at work.
        LevelController* lc = big_level::Start(engine, [&] { engine.Frame(kFrame); });
        Follower bare;
        for (Collider* c : engine.world().FindObjectsOfType<Collider>())
            if (!c->attachedRigidbody()) bare.AddStatic(*c);
        int bodies = 0;
        for (Rigidbody* rb : engine.world().FindObjectsOfType<Rigidbody>())
            if (Collider* c = rb->gameObject->GetComponent<Collider>()) {
                bare.AddBody(*rb, *c);
                ++bodies;
            }
        std::vector<double> tOurs, tBare, tBot, tPhysics, tLogic, cOurs, cBare;
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            steps = 0;
            const double cpu = ThreadCpuUs();
            const auto start = Clock::now();
            engine.Frame(kFrame);
            const auto end = Clock::now();
            cOurs.push_back(ThreadCpuUs() - cpu - botCpuUs);
            tOurs.push_back(Us(start, end) - botUs);
            tBot.push_back(botUs);
            tPhysics.push_back(Us(inputDone, lastStep));
            tLogic.push_back(Us(lastStep, end));
            bare.Follow();
            const int n = steps;
            const double bareCpu = ThreadCpuUs();
            tBare.push_back(TimeUs([&] {
                for (int i = 0; i < n; ++i) bare.Step();
            }));
            cBare.push_back(ThreadCpuUs() - bareCpu);
        }
        const FrameStats o = Of(tOurs), b = Of(tBare);
        state.counters["bodies"] = bodies;
        state.counters["ours_p50_us"] = o.p50;
        state.counters["ours_p99_us"] = o.p99;
        state.counters["ours_max_us"] = o.max;
        state.counters["bare_p50_us"] = b.p50;
        state.counters["bare_p99_us"] = b.p99;
        state.counters["bare_max_us"] = b.max;
        state.counters["ratio_p50"] = o.p50 / b.p50;
        state.counters["ratio_p99"] = o.p99 / b.p99;
        // The same on this thread's CPU time, which a loaded machine's preemption does not reach.
        const FrameStats oc = Of(cOurs), bc = Of(cBare);
        state.counters["cpu_ours_p99_us"] = oc.p99;
        state.counters["cpu_bare_p99_us"] = bc.p99;
        state.counters["cpu_ratio_p50"] = oc.p50 / bc.p50;
        state.counters["cpu_ratio_p99"] = oc.p99 / bc.p99;
        state.counters["bot_p99_us"] = Of(tBot).p99;
        // As the benchmark measured before the bot was timed apart.
        std::vector<double> withBot(tOurs);
        for (size_t i = 0; i < withBot.size(); ++i) withBot[i] += tBot[i];
        state.counters["with_bot_ratio_p99"] = Of(withBot).p99 / b.p99;
        state.counters["ours_physics_p99_us"] = Of(tPhysics).p99;
        state.counters["ours_logic_p99_us"] = Of(tLogic).p99;
        state.counters["objects_left"] = static_cast<double>(lc->allObjects.size());
        if (std::getenv("BENCH_LEVEL_FRAMES")) {
            // One line a frame, for a closer look at the slow ones.
            for (size_t i = 0; i < tOurs.size(); ++i)
                std::fprintf(stderr,
                             "frame %zu ours %.0f bot %.0f physics %.0f logic %.0f bare %.0f cpu %.0f %.0f\n",
                             i, tOurs[i], tBot[i], tPhysics[i], tLogic[i], tBare[i], cOurs[i], cBare[i]);
        }
        engine.SetInputHook(nullptr);
        SaveWriter::Wait();
        std::filesystem::remove_all(data);
    }
}
BENCHMARK(BM_LevelFrameWithBot)
    ->ArgName("objects")
    ->Arg(40)
    ->Arg(85)
    ->Arg(169)
    ->Arg(340)
    ->Arg(680)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

// Per-frame cost of the platform core's busiest paths: many tweens, many waiting routines, and the
// main-thread queue under posting threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/loop/Engine.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class Idle : public Component {
public:
    bool WantsUpdate() const override { return false; }
};

// The baseline for the benchmarks below: a frame of an engine to which nothing has been added.
void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) engine.Frame(kFrame);
}
BENCHMARK(BM_EmptyFrame);

// Each object bobs up and down forever, as pulsing buttons and waiting boxes do.
void BM_FrameWithRunningTweens(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* go = engine.world().CreateGameObject("tweened");
        // Durations grow by 1 ms per object, from 0.5 s up to 2.499 s for 2000, so the tweens
        // drift apart instead of all turning round in the same frame. Endless loops keep the load
        // constant however many frames are run.
        tween::LocalMove(go->transform, glm::vec3(0, 1, 0), 0.5f + 0.001f * static_cast<float>(i))
            .SetEase(Ease::InOutSine)
            .SetLoops(-1, LoopType::Yoyo);
    }
    // One frame outside the timed loop, so first-frame work is not counted.
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
    state.counters["tweens"] = engine.tweens().ActiveCount();
}
BENCHMARK(BM_FrameWithRunningTweens)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Waits far longer than the benchmark's frames add up to, so no routine finishes and the count
// stays put.
Routine WaitLong() {
    co_await Wait(1e9f);
}

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.world().CreateGameObject("waiting")->AddComponent<Idle>()->StartRoutine("wait", WaitLong());
    engine.Frame(kFrame);
    for (auto _ : state) engine.Frame(kFrame);
    state.counters["routines"] = engine.routines().Count();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Four threads post as fast as they can while the main loop drains once per "frame".
void BM_MainThreadQueueFourPosters(benchmark::State& state) {
    constexpr int kPosters = 4, kPerPoster = 50000;
    MainThreadQueue queue;
    // A plain integer is enough: the posted jobs increment it inside RunPending, which only this
    // thread calls.
    int64_t ran = 0;
    for (auto _ : state) {
        std::atomic<int> done{0};
        std::vector<std::thread> posters;
        for (int t = 0; t < kPosters; ++t)
            posters.emplace_back([&] {
                for (int i = 0; i < kPerPoster; ++i) queue.Post([&ran] { ++ran; });
                // Counted after the thread's last post, so once all four are in, nothing more can
                // arrive.
                ++done;
            });
        while (done.load(std::memory_order_acquire) < kPosters) queue.RunPending();
        for (auto& p : posters) p.join();
        // Picks up jobs posted after the loop's last drain had passed them.
        queue.RunPending();
    }
    // The total runs across iterations, each adding 4 × 50000 = 200000 jobs.
    if (ran != static_cast<int64_t>(state.iterations()) * kPosters * kPerPoster)
        state.SkipWithError("lost work");
    state.SetItemsProcessed(ran);
}
// Wall time, because the posting happens on threads that this thread's CPU time leaves out.
BENCHMARK(BM_MainThreadQueueFourPosters)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();

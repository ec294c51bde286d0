// Per-frame cost of the daily tasks' period check and of the daily panel's countdown. Both run every
// frame; neither may format a date when the shown second has not changed.

#include <benchmark/benchmark.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Context.h"
#include "platform/loop/Engine.h"
#include "platform/time/DeviceClock.h"
#include "platform/ui/Text.h"
#include "screens/DailyPanel.h"
#include "screens/DailyTasks.h"
#include "state/GameMaster.h"

namespace {
// A set made an hour ago, so the tick takes its ordinary path (no renewal).
void HoldASet() {
    GameMaster::RestoreStartValues();
    for (int i = 0; i < DailyTasks::kTasksPerSet; ++i)
        GameMaster::tasks.Add(TaskObject{TaskMode::objectCollect, 10, i, false, static_cast<Models>(i)});
    GameMaster::taskStartDate = DeviceClock::UtcNow().Add(TimeSpan(-1, 0, 0));
}

enum class Clock { Running, Frozen, NewSecondEachFrame };

void Prepare(Clock clock) {
    if (clock != Clock::Running) DeviceClock::Freeze();
    HoldASet();
}

// Each frame another second shows: the clock steps back and forth by one, so the countdown never runs
// out however many frames the benchmark takes.
void Pass(Clock clock) {
    static bool forth = false;
    if (clock != Clock::NewSecondEachFrame) return;
    forth = !forth;
    DeviceClock::Jump(TimeSpan(0, 0, forth ? 1 : -1));
}

template <Clock kClock>
void BM_DailyTasksTick(benchmark::State& state) {
    Engine engine;
    Prepare(kClock);
    auto* daily = engine.world().CreateGameObject("DailyTasks")->AddComponent<DailyTasks>();
    for (auto _ : state) {
        Pass(kClock);
        daily->Update();
        benchmark::DoNotOptimize(daily->tSpan);
    }
}

template <Clock kClock>
void BM_CountdownTick(benchmark::State& state) {
    Engine engine;
    Prepare(kClock);
    World& w = engine.world();
    GameObject* panelObject = w.CreateGameObject("DailyPanel");
    auto* panel = panelObject->AddComponent<DailyPanel>();
    Text* timer = w.CreateGameObject("TimerTxt", panelObject->transform)->AddComponent<Text>();
    panel->timerTxt = timer;
    for (auto _ : state) {
        Pass(kClock);
        panel->Update();
        benchmark::DoNotOptimize(timer->text.data());
    }
    state.SetLabel("shows " + timer->text);
}

void BM_DeviceClockUtcNow(benchmark::State& state) {
    Context::Reset();  // the machine's running clock, whatever ran before
    for (auto _ : state) benchmark::DoNotOptimize(DeviceClock::UtcNow());
}

BENCHMARK(BM_DailyTasksTick<Clock::Running>)->Name("DailyTasksTick/running_clock");
BENCHMARK(BM_DailyTasksTick<Clock::Frozen>)->Name("DailyTasksTick/frozen_clock");
BENCHMARK(BM_CountdownTick<Clock::Running>)->Name("CountdownTick/running_clock");
BENCHMARK(BM_CountdownTick<Clock::Frozen>)->Name("CountdownTick/same_second");
BENCHMARK(BM_CountdownTick<Clock::NewSecondEachFrame>)->Name("CountdownTick/new_second_every_frame");
BENCHMARK(BM_DeviceClockUtcNow)->Name("DeviceClock/UtcNow");
}  // namespace

BENCHMARK_MAIN();

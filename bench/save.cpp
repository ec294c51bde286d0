// What one save costs before it touches the disk: filling the record graph and laying out the bytes.

#include <benchmark/benchmark.h>

#include "state/PlayerDataFile.h"

namespace {

PlayerData NewPlayer() {
    PlayerData d;
    d.level = 1;
    d.bonusLevelCount = 0;
    return d;
}

// Four tasks and lists of 100 entries each, grown one Add at a time as play grows them.
PlayerData LargeState() {
    PlayerData d = NewPlayer();
    d.level = 250;
    d.coin = 123456;
    for (int i = 0; i < 100; ++i) {
        d.specialOwn.Insert(0, i);
        d.keyObjOwn->Add(i);
        d.VIPOwn->Add(i);
        d.themeOwn.Add(i);
    }
    for (int i = 0; i < 4; ++i)
        d.tasks.Add(TaskObject{static_cast<TaskMode>(i), 10 + i, i, i % 2 == 0, static_cast<Models>(i * 7)});
    return d;
}

void BM_Serialize(benchmark::State& state, PlayerData (*make)()) {
    const PlayerData d = make();
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = PlayerDataFile::Serialize(d);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_Serialize, NewPlayer, &NewPlayer);
BENCHMARK_CAPTURE(BM_Serialize, LargeState, &LargeState);

void BM_DeserializeLargeState(benchmark::State& state) {
    const auto bytes = PlayerDataFile::Serialize(LargeState());
    for (auto _ : state) {
        auto d = PlayerDataFile::Deserialize(bytes);
        benchmark::DoNotOptimize(d.ok());
    }
}
BENCHMARK(BM_DeserializeLargeState);

}  // namespace

BENCHMARK_MAIN();

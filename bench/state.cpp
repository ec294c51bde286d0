// Cost of one GameMaster::Save(): fill the record, serialise it and replace the main file atomically.
// Callers save on every coin, key or setting change, several times a second during play.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/files/DataFolder.h"
#include "platform/loop/Engine.h"
#include "state/GameMaster.h"
#include "state/PlayerData.h"
#include "state/PlayerDataFile.h"

namespace {
void NewPlayer() {
    GameMaster::RestoreStartValues();
}

// Four daily tasks and every list 100 entries long: far more than a long-time player holds.
void LargeState() {
    GameMaster::RestoreStartValues();
    GameMaster::level = 250;
    GameMaster::coin = 123456;
    nrbf::List<int>* lists[] = {&GameMaster::specialOwn, &*GameMaster::keyObjOwn, &*GameMaster::VIPOwn,
                                &GameMaster::themeOwn};
    for (auto* list : lists)
        for (int i = 0; i < 100; ++i) list->Add(i);
    for (int i = 0; i < 4; ++i)
        GameMaster::tasks.Add(
            TaskObject{static_cast<TaskMode>(i), 10 + i, i, false, static_cast<Models>(i * 7)});
}

template <void (*Setup)()>
void BM_Save(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    DataFolder::SetPath(dir);
    Engine engine;
    Setup();
    GameMaster gm;
    for (auto _ : state) gm.Save();
    state.counters["bytes"] = static_cast<double>(DataFolder::Read("/Quorvel.dat")->size());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

template <void (*Setup)()>
void BM_SerializeOnly(benchmark::State& state) {
    Setup();
    GameMaster gm;
    for (auto _ : state) {
        PlayerData data;
        gm.Save(data);
        auto bytes = PlayerDataFile::Serialize(data);
        benchmark::DoNotOptimize(bytes);
    }
}
}  // namespace

BENCHMARK(BM_Save<NewPlayer>)->Name("Save/NewPlayer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save<LargeState>)->Name("Save/LargeState")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeOnly<NewPlayer>)->Name("Serialize/NewPlayer")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerializeOnly<LargeState>)->Name("Serialize/LargeState")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

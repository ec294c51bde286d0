// What one save costs: filling the record graph and laying out the bytes, then GameMaster::Save as
// the main thread sees it (serialising and handing the bytes to the writer thread) beside the same
// save waited for until it is on disk (temporary file, two fsyncs, rename: what Save cost the main
// thread when it wrote the file itself). The data folder is a fresh one in the working directory,
// on the disk the game would use, not a memory file system.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/files/DataFolder.h"
#include "platform/files/SaveWriter.h"
#include "platform/loop/Engine.h"
#include "state/GameMaster.h"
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

// A GameMaster in a fresh data folder, with a player some way into the game.
struct SavingGame {
    std::filesystem::path folder =
        std::filesystem::current_path() / ("bench-save-" + std::to_string(::getpid()));
    Engine engine;
    GameMaster* gm = nullptr;
    SavingGame() {
        std::filesystem::create_directories(folder);
        DataFolder::SetPath(folder.string());
        GameMaster::RestoreStartValues();
        gm = engine.world().CreateGameObject("GameMaster")->AddComponent<GameMaster>();
        GameMaster::level = 250;
        GameMaster::coin = 123456;
        for (int i = 0; i < 100; ++i) GameMaster::specialOwn.Add(i);
        SaveWriter::Wait();
    }
    ~SavingGame() {
        SaveWriter::Wait();
        std::filesystem::remove_all(folder);
    }
};

void BM_GameMasterSave(benchmark::State& state) {
    SavingGame game;
    const long before = SaveWriter::writesFinished();
    for (auto _ : state) {
        ++GameMaster::coin;
        game.gm->Save();
    }
    SaveWriter::Wait();
    // Saves in a row: the writer writes only the newest snapshot it has not started yet.
    state.counters["writes_per_save"] =
        static_cast<double>(SaveWriter::writesFinished() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameMasterSave)->Unit(benchmark::kMicrosecond);

void BM_GameMasterSaveUntilOnDisk(benchmark::State& state) {
    SavingGame game;
    for (auto _ : state) {
        ++GameMaster::coin;
        game.gm->Save();
        SaveWriter::Wait();
    }
}
BENCHMARK(BM_GameMasterSaveUntilOnDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

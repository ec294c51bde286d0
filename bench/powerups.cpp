// What a bomb costs a frame in the largest main level (169 objects, a batch of four boxes in the row),
// against the same level's ordinary frames in the same run, while the autoplay bot plays it.
//
// Frames are timed whole (input, physics, logic, tweens, destruction), at play's time scale of 2 and
// 1/60 s each. Ordinary frames come before each bomb; then every frame is counted by the bomb's phase:
// its 3 s of fizz, its second of suction (every free object moved each frame), the frame of the blast
// itself, and the 2 s after it while the thrown pile flies (the blast's own physics runs in the first
// of these: a frame runs its steps before its routines). Counters are microseconds per frame; the
// ratios divide by the ordinary median.

#include <benchmark/benchmark.h>

#include "BigLevel.h"
#include "StepStats.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "content/GameScenes.h"
#include "level/BoxScript.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "powerups/BombScript.h"
#include "powerups/PowerUpManager.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPlayTimeScale = 2.0f;
constexpr int kLevelObjects = 169;
constexpr int kBombs = 4;
constexpr int kOrdinaryFrames = 240;
constexpr double kAfterBlastSeconds = 2.0;

void BM_BombInTheLargestLevel(benchmark::State& state) {
    for (auto _ : state) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvel-bench-powerups";
        std::filesystem::create_directories(data);
        DataFolder::SetPath(data.string());
        Engine engine;
        GameMaster::RestoreStartValues();
        Random::InitState(5);
        GameMaster::level = 7;
        GameMaster::levelObjCount = kLevelObjects;
        engine.world().CreateGameObject("GameMaster")->AddComponent<GameMaster>();
        content::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene("Game_Invert");
        AutoplayBot bot([](const std::string&) {});
        engine.SetInputHook([&] {
            bot.Tick();
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
        engine.RunFrames(2, kFrame);
        Time::timeScale = kPlayTimeScale;
        LevelController* lc = big_level::Start(engine, [&] { engine.Frame(kFrame); });
        const size_t objectsAtStart = lc->allObjects.size();

        std::vector<double> ordinary, fizz, suction, blast, after;
        auto bombNow = [&] { return engine.world().FindObjectOfType<BombScript>(); };
        for (int b = 0; b < kBombs; ++b) {
            for (int i = 0; i < kOrdinaryFrames; ++i)
                ordinary.push_back(TimeUs([&] { engine.Frame(kFrame); }));
            if (PowerUpManager::_Instance) PowerUpManager::_Instance->AddBomb();
            while (!bombNow()) engine.Frame(kFrame);
            while (BombScript* bomb = bombNow()) {
                const bool pulling = bomb->inSuction();
                const double us = TimeUs([&] { engine.Frame(kFrame); });
                // The frame that sets the blast off is still a pulling frame until its routine runs.
                (bombNow() ? (pulling ? suction : fizz) : blast).push_back(us);
            }
            const double end = Time::timeAsDouble + kAfterBlastSeconds;
            while (Time::timeAsDouble < end) after.push_back(TimeUs([&] { engine.Frame(kFrame); }));
        }

        const Stats o = Summarize(ordinary), f = Summarize(fizz), s = Summarize(suction),
                    a = Summarize(after);
        const double blastMax = *std::max_element(blast.begin(), blast.end());
        state.counters["objects"] = static_cast<double>(objectsAtStart);
        state.counters["ordinary_med_us"] = o.median;
        state.counters["ordinary_p99_us"] = o.p99;
        state.counters["fizz_med_us"] = f.median;
        state.counters["suction_med_us"] = s.median;
        state.counters["suction_p99_us"] = s.p99;
        state.counters["blast_frame_med_us"] = Summarize(blast).median;
        state.counters["blast_frame_max_us"] = blastMax;
        state.counters["after_med_us"] = a.median;
        state.counters["after_p99_us"] = a.p99;
        state.counters["after_max_us"] = *std::max_element(after.begin(), after.end());
        state.counters["suction_ratio"] = s.median / o.median;
        state.counters["blast_ratio"] = Summarize(blast).median / o.median;
        state.counters["after_ratio"] = a.median / o.median;
        engine.SetInputHook(nullptr);
        std::filesystem::remove_all(data);
    }
}
BENCHMARK(BM_BombInTheLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();

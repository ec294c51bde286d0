// Heap in use over a long run: the bot plays the real game from the first scene, as `quorvel --headless
// --fast --autoplay` does, through QUORVEL_SOAK_LEVELS finished levels (100 unless set). The heap after
// level 10 and at the end are reported; a game that keeps what it no longer needs grows between them.
//   build/release/bench/bench_soak
//   QUORVEL_SOAK_LEVELS=20 QUORVEL_SOAK_SEED=2 build/release/bench/bench_soak
// A level the bot cannot finish ends the run early; `levels` then says how far it came.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/bot/AutoplayBot.h"
#include "content/GameScenes.h"
#include "platform/android/Vibrator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/ui/EventSystem.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEarlyLevel = 10;
// A level the bot has not finished in this much game time is stuck; the run stops there.
constexpr double kSecondsPerLevel = 600;

// Scene objects by name (templates' prototypes left out: they are made once per kind, on first use).
std::map<std::string, int> Census(World& world) {
    std::map<std::string, int> names;
    for (Transform* t : world.FindObjectsOfType<Transform>(true)) ++names[t->gameObject->name];
    return names;
}

// The names there are more of at the end, so a grower shows itself.
void PrintGrowers(const std::map<std::string, int>& early, const std::map<std::string, int>& late) {
    for (const auto& [name, count] : late) {
        const auto it = early.find(name);
        const int before = it == early.end() ? 0 : it->second;
        if (count > before) std::fprintf(stderr, "soak: %s %d -> %d\n", name.c_str(), before, count);
    }
}

double HeapInUseMb() {
    malloc_trim(0);
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

uint64_t SoakSeed() {
    const char* env = std::getenv("QUORVEL_SOAK_SEED");
    return env ? std::strtoull(env, nullptr, 10) : 1;
}

int SoakLevels() {
    const char* env = std::getenv("QUORVEL_SOAK_LEVELS");
    const int n = env ? std::atoi(env) : 100;
    return n > kEarlyLevel ? n : kEarlyLevel + 1;
}

void BM_SoakHeap(benchmark::State& state) {
    const int levels = SoakLevels();
    for (auto _ : state) {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvel-bench-soak";
        std::filesystem::remove_all(data);
        DataFolder::SetPath(data.string());
        GameMaster::RestoreStartValues();
        double heapEarly = 0, objectsEarly = 0, tweensEarly = 0, routinesEarly = 0;
        std::map<std::string, int> censusEarly;
        {
            Engine engine;
            Random::InitState(SoakSeed());
            content::RegisterGameScenes(engine.scenes());
            engine.scenes().LoadScene(0);
            AutoplayBot bot([](const std::string&) {});
            engine.SetInputHook([&] {
                bot.Tick();
                Input::BeginFrame();
                EventSystem::ProcessInput();
            });
            double levelStart = 0;
            int seen = 0;
            while (bot.finishedLevels() < levels && Time::timeAsDouble - levelStart < kSecondsPerLevel) {
                engine.Frame(kFrame);
                if (bot.finishedLevels() == seen) continue;
                seen = bot.finishedLevels();
                levelStart = Time::timeAsDouble;
                if (seen == kEarlyLevel) {
                    heapEarly = HeapInUseMb();
                    objectsEarly = static_cast<double>(engine.world().ObjectCount());
                    tweensEarly = engine.tweens().ActiveCount();
                    routinesEarly = engine.routines().Count();
                    censusEarly = Census(engine.world());
                }
            }
            state.counters["levels"] = seen;
            state.counters["game_hours"] = Time::timeAsDouble / 3600;
            state.counters["heap_level10_MB"] = heapEarly;
            state.counters["heap_end_MB"] = HeapInUseMb();
            state.counters["growth_MB"] = state.counters["heap_end_MB"] - heapEarly;
            state.counters["vibration_records"] = static_cast<double>(Vibrator::Default().records().size());
            // What the scene holds, for finding a grower when the heap climbs.
            state.counters["objects_level10"] = objectsEarly;
            state.counters["objects_end"] = static_cast<double>(engine.world().ObjectCount());
            state.counters["tweens_level10"] = tweensEarly;
            state.counters["tweens_end"] = engine.tweens().ActiveCount();
            state.counters["routines_level10"] = routinesEarly;
            state.counters["routines_end"] = engine.routines().Count();
            state.counters["scene_objects_level10"] = 0;
            for (const auto& [name, count] : censusEarly) state.counters["scene_objects_level10"] += count;
            const std::map<std::string, int> censusEnd = Census(engine.world());
            state.counters["scene_objects_end"] = 0;
            for (const auto& [name, count] : censusEnd) state.counters["scene_objects_end"] += count;
            PrintGrowers(censusEarly, censusEnd);
            engine.SetInputHook(nullptr);
        }
        std::filesystem::remove_all(data);
    }
}
BENCHMARK(BM_SoakHeap)->Iterations(1)->Unit(benchmark::kSecond);
}  // namespace

BENCHMARK_MAIN();

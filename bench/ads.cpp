// What advertising and analytics cost the main loop: one analytics event (it is only queued for the
// writer thread), and how many frames pass from the SDK's close report on its own thread to the game
// running again at time scale 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "StepStats.h"
#include "platform/android/AdSdk.h"
#include "platform/android/AnalyticsSdk.h"
#include "platform/core/GameObject.h"
#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsManager.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// A run of events at most this long is measured at a time, so the writer's queue stays small.
constexpr int kEventsPerRun = 200000;

void BM_AnalyticsEvent(benchmark::State& state) {
    // The writer appends to a file of its own, removed after each run.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quorvel-bench-analytics";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DataFolder::SetPath(dir.string());
    {
        Engine engine;
        Debug::SetEchoToStderr(false);
        AnalyticsManager* analytics =
            engine.world().CreateGameObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        const bool withParameter = state.range(0) == 1;
        for (auto _ : state) {
            if (withParameter)
                analytics->LogWithOneParameter("lvl_Complete", "number", "12");
            else
                analytics->Log_Event("AllRewardsCount");
        }
        state.SetItemsProcessed(state.iterations());
        AnalyticsSdk::Current()->Flush();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsEvent)->Arg(0)->Arg(1)->Iterations(kEventsPerRun)->Repetitions(5);

// Shows a rewarded ad, lets it play, has the viewer close it and counts the frames from the frame the
// SDK's thread reported the close to the first frame that ends at time scale 2. `stepped`: the SDK
// delivers at each frame's start as in headless runs; otherwise it delivers in its own time while
// frames are paced at 60 per second as in a window.
void CloseToPlay(benchmark::State& state, bool stepped) {
    Engine engine;
    Debug::SetEchoToStderr(false);
    AdSdkSettings settings;
    settings.latency = 0;
    settings.duration = 0.1;
    // No verdict: only the close brings the game back.
    settings.verify = AdSdkSettings::Verdict::None;
    AdSdk& sdk = AdSdk::Install(engine, settings);
    engine.SetInputHook([&] {
        if (stepped)
            sdk.DeliverDue(Time::unscaledTimeAsDouble);
        else
            sdk.AdvanceClock(Time::unscaledTimeAsDouble);
    });
    auto* ads = engine.world().CreateGameObject("AdvertisementManager")->AddComponent<AdvertisementManager>();
    Time::timeScale = 2;
    std::vector<double> frames;
    for (auto _ : state) {
        while (!ads->rewardedLoaded()) engine.Frame(kFrame);
        ads->CheckConnection();
        ads->ShowReward("");
        while (!sdk.Screen().closable) engine.Frame(kFrame);
        LogCapture log;
        sdk.CloseAd();
        // The close line is written on the SDK's thread as the report arrives. `reported` is the first
        // frame that ends after it; the count runs to the first frame that ends at time scale 2.
        int reported = -1, n = 0;
        while (reported < 0 || Time::timeScale != 2.0f) {
            const auto start = std::chrono::steady_clock::now();
            if (reported < 0 && log.Contains("rewardVideoAd close")) reported = n;
            engine.Frame(kFrame);
            if (reported < 0 && log.Contains("rewardVideoAd close")) reported = n;
            ++n;
            if (!stepped) std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        frames.push_back(n - reported);
    }
    const Stats s = Summarize(frames);
    state.counters["frames_med"] = s.median;
    state.counters["frames_p99"] = s.p99;
}

void BM_CloseToPlayFrames_Stepped(benchmark::State& state) {
    CloseToPlay(state, true);
}
void BM_CloseToPlayFrames_Paced(benchmark::State& state) {
    CloseToPlay(state, false);
}
BENCHMARK(BM_CloseToPlayFrames_Stepped)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseToPlayFrames_Paced)->Iterations(20)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

// What recording and replay cost.
//   BM_RecordingOverhead/1: a big main level (169 objects) played by the bot, recorded as every session
//     records itself, streaming its chunks to a file in the data folder (/0: kept in memory only, as
//     --record FILE alone would, for comparison on the same machine at the same moment): the recorder's own
//     work on the main thread around each frame (the clock pin, the frame's record, a state hash checkpoint
//     every 30 frames, a chunk handed to the writer thread about every second) against the frame itself.
//     Counters in microseconds per frame; overhead_pct = mean recorder work / median frame, and
//     overhead_median_pct the median recorder work / median frame. The goal is under 1 %.
//     checkpoint_frame_med_us is the recorder's work on the frames that take a checkpoint, right after the
//     frame (hash_med_us: the same hash taken 100 times in a row, with the state in the caches);
//     chunk_extra_max_us is the most a frame that closes a chunk costs over the median frame of neither
//     (goal: under 300); bytes_per_frame what reached the file.
//   BM_ReplaySpeed: three levels of the game as `quorvel --headless --fast --autoplay --record` plays
//     them, then `quorvel --replay` of that recording (checking every checkpoint): game seconds per wall
//     second of each, start-up included, and their ratio.
//   ./build/release/bench/bench_replay

#include <benchmark/benchmark.h>

#include "BigLevel.h"
#include "StepStats.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "app/run/GameApp.h"
#include "app/session/GameStateHash.h"
#include "app/session/SessionHeader.h"
#include "app/session/SessionRecorder.h"
#include "platform/files/DataFolder.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "state/GameMaster.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 1200;

std::filesystem::path Fresh(const char* name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_RecordingOverhead(benchmark::State& state) {
    for (auto _ : state) {
        // First: a new engine starts the platform afresh, the seed and the held clock included.
        Engine engine;
        const std::filesystem::path data = big_level::Prepare("quorvel-bench-replay");
        DeviceClock::Freeze();
        AppOptions options;
        options.headless = options.fast = options.autoplay = true;
        const bool streamed = state.range(0) == 1;
        SessionRecorder recorder(SessionHeader::Make(options, 3, SessionRecorder::kDefaultCheckpointEvery),
                                 !streamed);
        std::string error;
        std::filesystem::create_directories(data / "recordings");
        if (streamed && !recorder.StreamTo((data / "recordings" / "session-000001.qvrec").string(), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        recorder.Start();
        AutoplayBot bot([](const std::string&) {});
        big_level::Load(engine, bot);
        std::vector<double> checkpointed, chunked, plain;
        auto frame = [&](std::vector<double>* own, std::vector<double>* whole) {
            SessionTape::Frame f;
            const double begin = TimeUs([&] { f = recorder.Begin({kFrame, {1080, 1920}}); });
            const double run = TimeUs([&] { engine.Frame(f.deltaTime); });
            const uint32_t chunks = recorder.chunksClosed();
            const double end = TimeUs([&] { recorder.End(engine); });
            DeviceClock::Advance(kFrame);
            if (own) own->push_back(begin + end);
            const bool checkpoint = recorder.frames() % SessionRecorder::kDefaultCheckpointEvery == 0;
            if (own && checkpoint) checkpointed.push_back(begin + end);
            if (own && recorder.chunksClosed() != chunks) chunked.push_back(begin + end);
            if (own && !checkpoint && recorder.chunksClosed() == chunks) plain.push_back(begin + end);
            if (whole) whole->push_back(run);
        };
        for (int i = 0; i < 2; ++i) frame(nullptr, nullptr);
        big_level::Start(engine, [&] { frame(nullptr, nullptr); });
        std::vector<double> own, whole, hashes;
        const uint32_t framesBefore = recorder.frames();
        for (int i = 0; i < kMeasuredFrames; ++i) frame(&own, &whole);
        for (int i = 0; i < 100; ++i) hashes.push_back(TimeUs([&] { (void)GameStateHash::Parts(engine); }));
        const uint32_t framesAll = recorder.frames();
        const RecordingWriter::Mark mark = recorder.Here(engine);
        recorder.CloseStream(engine);
        double mean = 0;
        for (double us : own) mean += us / static_cast<double>(own.size());
        const Stats frames = Summarize(whole), work = Summarize(own), hash = Summarize(hashes);
        state.counters["frame_med_us"] = frames.median;
        state.counters["recorder_mean_us"] = mean;
        state.counters["recorder_p99_us"] = work.p99;
        state.counters["hash_med_us"] = hash.median;
        state.counters["checkpoint_frame_med_us"] = Summarize(checkpointed).median;
        state.counters["overhead_pct"] = 100.0 * mean / frames.median;
        state.counters["overhead_median_pct"] = 100.0 * work.median / frames.median;
        double chunkMax = 0;
        for (double us : chunked) chunkMax = std::max(chunkMax, us);
        state.counters["chunk_frame_max_us"] = chunkMax;
        state.counters["chunk_extra_max_us"] = chunkMax - Summarize(plain).median;
        state.counters["chunks"] = static_cast<double>(chunked.size());
        const double bytes = streamed ? static_cast<double>(recorder.stream()->written())
                                      : static_cast<double>(recorder.Finished(mark).size());
        state.counters["bytes_per_frame"] = bytes / static_cast<double>(framesAll);
        state.counters["frames"] = static_cast<double>(recorder.frames() - framesBefore);
        engine.SetInputHook(nullptr);
        std::filesystem::remove_all(data);
    }
}
// 0: kept in memory, as --record does; 1: streamed to the data folder, as every session does.
BENCHMARK(BM_RecordingOverhead)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One run of the game as the binary runs it, in this process; its wall time in seconds.
double RunGame(AppOptions options) {
    GameMaster::RestoreStartValues();
    // The game's own lines are not the benchmark's.
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    const auto t0 = std::chrono::steady_clock::now();
    const int status = GameApp(std::move(options)).Run();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(null);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return status == 0 ? seconds : -1;
}

void BM_ReplaySpeed(benchmark::State& state) {
    for (auto _ : state) {
        const std::filesystem::path dir = Fresh("quorvel-bench-replay-speed");
        const std::string file = (dir / "session.qvrec").string();
        AppOptions play;
        play.headless = play.fast = play.autoplay = true;
        play.levels = 3;
        play.seed = 11;
        play.dataDir = (dir / "data").string();
        play.record = file;
        const double live = RunGame(play);
        const double gameSeconds = Time::timeAsDouble;
        AppOptions replay;
        replay.replay = file;
        const double replayed = RunGame(replay);
        if (live <= 0 || replayed <= 0) {
            state.SkipWithError("the session or its replay failed");
            break;
        }
        state.counters["game_s"] = gameSeconds;
        state.counters["fast_game_s_per_s"] = gameSeconds / live;
        state.counters["replay_game_s_per_s"] = gameSeconds / replayed;
        state.counters["replay_vs_fast"] = live / replayed;
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_ReplaySpeed)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

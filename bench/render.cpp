// Frame cost of the renderer on the demo play area at 540 × 960: frames per second, draw calls and
// batches per frame, and the time from process start to the first frame on screen. With llvmpipe most
// of a window frame is Mesa drawing; what a GPU leaves on the CPU is ours_cpu_us, our own work per
// frame (walking the scene, batching, sorting, UI layout), apart from gl_submit_us, the GL calls that
// draw it (the driver's work; llvmpipe's rasterizer threads and the wait for them are in neither).
//   SDL_VIDEODRIVER=offscreen ./build/release/bench/bench_render
// Knobs: BENCH_MSAA=<samples> (llvmpipe draws without by default), BENCH_SHADOW=<map size>,
// BENCH_NO_SHADOW=1. The real game: BM_GameFrame plays level BENCH_GAME_LEVEL (default 7) with the bot,
// from a save written into BENCH_GAME_DATA (default a fresh folder under /tmp, kept for screenshots),
// and reports our own memory (ours_cpu_mb, ours_gpu_mb) apart from the rest of the process's
// (rest_of_rss_mb, mostly the software driver's).

#include <benchmark/benchmark.h>

#include "StepStats.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/bot/AutoplayBot.h"
#include "content/ABTestContent.h"
#include "content/GameScenes.h"
#include "level/LevelController.h"
#include "platform/camera/Camera.h"
#include "platform/core/SceneManager.h"
#include "platform/files/DataFolder.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"
#include "screens/WindowManager.h"
#include "state/GameMaster.h"
#include "window/DemoScene.h"

namespace {

std::unique_ptr<Window> gWindow;
std::unique_ptr<Renderer> gRenderer;

// Kilobytes of a /proc/self/status line ("VmRSS", "VmHWM").
double StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1);
    return 0;
}

// The process's memory beside our own: what our textures and meshes hold on the CPU and what we asked
// the driver to hold for them (Renderer::memory), apart from the rest of the resident set, which with a
// software driver is mostly the driver's (its code, its threads' buffers, its copies).
void ReportMemory(benchmark::State& state) {
    constexpr double kMb = 1024.0 * 1024.0;
    const RenderMemory ours = gRenderer->memory();
    const double rss = StatusKb("VmRSS") * 1024.0;
    state.counters["ours_cpu_mb"] = static_cast<double>(ours.cpu) / kMb;
    state.counters["ours_gpu_mb"] = static_cast<double>(ours.gpu) / kMb;
    state.counters["textures"] = ours.textures;
    state.counters["rss_mb"] = rss / kMb;
    state.counters["peak_rss_mb"] = StatusKb("VmHWM") * 1024.0 / kMb;
    state.counters["rest_of_rss_mb"] = (rss - static_cast<double>(ours.cpu + ours.gpu)) / kMb;
}

// A frame as the window loop runs it, waited for until the GPU has finished it.
void DrawFrame(Engine& engine) {
    engine.Frame(1.0f / 60.0f);
    gRenderer->ReadPixels({1, 1});
    gWindow->Present();
}

// Our own CPU time and the GL calls' time per frame, averaged over the frames drawn since Begin.
struct CpuSplit {
    double ours = 0, gl = 0;
    long frames = 0;
    void Add() {
        ours += gRenderer->stats().prepareUs;
        gl += gRenderer->stats().submitUs;
        ++frames;
    }
    void Report(benchmark::State& state) const {
        state.counters["ours_cpu_us"] = frames ? ours / static_cast<double>(frames) : 0;
        state.counters["gl_submit_us"] = frames ? gl / static_cast<double>(frames) : 0;
    }
};

// range(0): objects in the pile; range(1): 1 when every object turns each frame (an awake pile, whose
// shadow must be drawn again), 0 when the pile rests.
void BM_Frame(benchmark::State& state) {
    Engine engine;
    demo::Scene scene = demo::Build(engine.world(), static_cast<int>(state.range(0)));
    if (state.range(1)) {
        engine.SetRenderHook([&] {
            for (GameObject* o : scene.objects)
                o->transform->SetLocalRotation(o->transform->localRotation() * Transform::Euler({0, 3, 0}));
            gRenderer->Render(engine.world(), gWindow->drawableSize());
        });
    } else {
        engine.SetRenderHook([&] { gRenderer->Render(engine.world(), gWindow->drawableSize()); });
    }
    DrawFrame(engine);  // pictures and uploads happen once, outside the timing
    CpuSplit split;
    for (auto _ : state) {
        DrawFrame(engine);
        split.Add();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    split.Report(state);
    state.counters["draw_calls"] = gRenderer->stats().drawCalls;
    state.counters["objects"] = gRenderer->stats().instances;
    state.counters["batches"] = gRenderer->stats().batches;
    state.counters["triangles"] = gRenderer->stats().triangles;
    state.counters["shadow_passes"] = gRenderer->stats().shadowPasses;
    engine.SetRenderHook(nullptr);
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{169, 400}, {0, 1}})
    ->ArgNames({"objects", "moving"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The data folder of the game run: a fresh one unless named.
std::string GameData() {
    if (const char* named = std::getenv("BENCH_GAME_DATA")) return named;
    char pattern[] = "/tmp/quorvel-bench-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

// The first scene of the real game in `engine`, with its save in a data folder of its own (its path in
// `dir`); false, with the benchmark told why, when it cannot start.
bool StartGame(benchmark::State& state, Engine& engine, std::string& dir) {
    dir = GameData();
    if (dir.empty()) {
        state.SkipWithError("cannot write a save");
        return false;
    }
    DataFolder::SetPath(dir);
    Random::InitState(1);
    content::RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene(0);
    engine.Frame(1.0f / 60.0f);
    if (!GameMaster::_Instance) {
        state.SkipWithError("no GameMaster in the first scene");
        return false;
    }
    return true;
}

// A frame of the real game as the window draws it, with the bot playing a big level.
void BM_GameFrame(benchmark::State& state) {
    Engine engine;
    std::string dir;
    if (!StartGame(state, engine, dir)) return;
    // The save is read; the game scene is not built yet: start it at the wanted level, saved so that a
    // screenshot run can use the folder too.
    GameMaster::level = std::getenv("BENCH_GAME_LEVEL") ? std::atoi(std::getenv("BENCH_GAME_LEVEL")) : 7;
    GameMaster::_Instance->Save();
    AutoplayBot bot([](const std::string&) {});
    engine.SetInputHook([&] {
        // As the window loop does: cameras and input know the screen before the bot aims.
        const glm::ivec2 size = gWindow->drawableSize();
        for (Camera* c : engine.world().FindObjectsOfType<Camera>()) c->SetScreenSize(size.x, size.y);
        Input::SetScreenSize(size.x, size.y);
        bot.Tick();
        Input::BeginFrame();
        EventSystem::ProcessInput();
    });
    // Past the loading scene (which waits for the configuration in real time), the start panel and the
    // pour, unseen.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto renderers = [&] { return engine.world().FindObjectsOfType<MeshRenderer>().size(); };
    while (renderers() < 100 && std::chrono::steady_clock::now() < give_up) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 6 * 60; ++i) engine.Frame(1.0f / 60.0f);
    std::printf("game time %.1f s, scene %s (%d loads), %zu mesh renderers, level %d\n", Time::timeAsDouble,
                engine.scenes().activeSceneName().c_str(), engine.scenes().loadCount(), renderers(),
                GameMaster::level);
    engine.SetRenderHook([&] { gRenderer->Render(engine.world(), gWindow->drawableSize()); });
    DrawFrame(engine);
    CpuSplit split;
    for (auto _ : state) {
        DrawFrame(engine);
        split.Add();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    split.Report(state);
    state.counters["draw_calls"] = gRenderer->stats().drawCalls;
    state.counters["objects"] = GameMaster::levelMaxObjCount;
    state.counters["renderers"] = gRenderer->stats().instances;
    state.counters["batches"] = gRenderer->stats().batches;
    state.counters["shadow_passes"] = gRenderer->stats().shadowPasses;
    ReportMemory(state);
    engine.SetRenderHook(nullptr);
    engine.SetInputHook(nullptr);
    std::printf("game data folder: %s (level %d)\n", dir.c_str(), GameMaster::level);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

// The level-complete show with everything moving: the panel growing in over the payout grid, its counters
// ticking, the money burst. range(0): 1 draws the interface, 0 leaves every canvas out, so the difference of
// the two is what the interface costs a frame (draw calls and time).
void BM_CompleteShow(benchmark::State& state) {
    Engine engine;
    std::string dir;
    if (!StartGame(state, engine, dir)) return;
    GameMaster::level = 7;
    GameMaster::notifAsked = true;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!LevelController::_Instance && std::chrono::steady_clock::now() < give_up) {
        engine.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    LevelController* level = LevelController::_Instance.get();
    if (!level || !WindowManager::_Instance) {
        state.SkipWithError("the game scene did not load");
        return;
    }
    for (Camera* c : engine.world().FindObjectsOfType<Camera>())
        c->SetScreenSize(gWindow->drawableSize().x, gWindow->drawableSize().y);
    level->StartTheGame();
    for (int i = 0; i < 8 * 60; ++i) engine.Frame(1.0f / 60.0f);
    // Boxes filled as the developer's control fills them, then the level ends with what it has.
    for (int i = 0; i < 12; ++i) {
        level->CompleteRandomBox();
        for (int f = 0; f < 30; ++f) engine.Frame(1.0f / 60.0f);
    }
    if (level->isGameStarted) level->LevelComplete();
    // Through the payout grid, unseen, to the panel: the frames measured see it grow in while its payout
    // counts up, over the last of the money burst and the grid's coins.
    GameObject* panel = WindowManager::_Instance->levelCompletePanel.get();
    for (int i = 0; i < 1800 && !panel->activeInHierarchy(); ++i) engine.Frame(1.0f / 60.0f);
    const bool ui = state.range(0) != 0;
    for (Canvas* c : engine.world().FindObjectsOfType<Canvas>(true)) c->SetEnabled(ui);
    engine.SetRenderHook([&] { gRenderer->Render(engine.world(), gWindow->drawableSize()); });
    DrawFrame(engine);
    double prepare = 0;
    int frames = 0;
    for (auto _ : state) {
        DrawFrame(engine);
        prepare += gRenderer->stats().prepareUs;
        ++frames;
    }
    const bool shown = panel->activeInHierarchy();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = gRenderer->stats().drawCalls;
    state.counters["prepare_us"] = frames ? prepare / frames : 0;
    state.counters["panel_shown"] = shown ? 1 : 0;
    engine.SetRenderHook(nullptr);
}
BENCHMARK(BM_CompleteShow)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("ui")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(240);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
    const auto mainStart = std::chrono::steady_clock::now();
    std::string error;
    gWindow = Window::Create({.width = 540, .height = 960, .vsync = false}, error);
    gRenderer = std::make_unique<Renderer>();
    if (const char* shadow = std::getenv("BENCH_SHADOW")) gRenderer->shadowMapSize = std::atoi(shadow);
    if (std::getenv("BENCH_NO_SHADOW")) gRenderer->lighting.shadowStrength = 0;
    if (!gWindow || !gRenderer->Init(error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    // Set after Init, which turns multisampling off on a software rasterizer, to measure it anyway.
    if (const char* samples = std::getenv("BENCH_MSAA")) gRenderer->multisample = std::atoi(samples);
    {
        Engine engine;
        demo::Build(engine.world(), 169);
        engine.SetRenderHook([&] { gRenderer->Render(engine.world(), gWindow->drawableSize()); });
        DrawFrame(engine);
        const double sinceMain =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - mainStart).count();
        std::printf(
            "first frame (169 objects, 4 boxes with pictures): %.0f ms after main, %.2f s after process "
            "start\n",
            sinceMain * 1000.0, SecondsSinceProcessStart());
        engine.SetRenderHook(nullptr);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gRenderer.reset();
    gWindow.reset();
    return 0;
}

// The start of a window run as a player sees it: from process start, the window and the renderer, the
// loading scene, its wait, the build of the game scene, up to the first playable frame (the game scene's
// start panel on screen, through the frame that starts its objects), and a few frames past it. One line
// a frame: this thread's CPU time (what a phone's main thread would spend) and the wall time, each frame
// waited for until it is drawn, and of that wall time the renderer's own work (prepare_ms: walking the
// scene, batching, laying out the interface) and its GL calls (gl_ms: the driver's, which with llvmpipe
// compiles a shader's variants at their first draw and copies textures at their first use); then the
// first frame's time after process start and the longest frame from the first to the first playable one.
//   ./build/release/bench/bench_startup
// Knobs: BENCH_WINDOW=WxH (540x960 by default), BENCH_AFTER=<frames shown past the first playable one>.

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "StepStats.h"

#include "content/GameScenes.h"
#include "content/LoadingScene.h"
#include "level/LevelController.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/files/DataFolder.h"
#include "platform/loop/Engine.h"
#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"
#include "screens/StartPanelScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kGameScene = "Game_Invert";
// A start that has not reached the game in this long has failed.
constexpr double kGiveUpSeconds = 20;

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
    Window::Options wo;
    wo.vsync = false;
    if (const char* size = std::getenv("BENCH_WINDOW")) Window::ParseSize(size, wo.width, wo.height);
    const int after = std::getenv("BENCH_AFTER") ? std::atoi(std::getenv("BENCH_AFTER")) : 5;

    char pattern[] = "/tmp/quorvel-bench-startup-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "bench_startup: cannot make a data folder\n");
        return 1;
    }
    DataFolder::SetPath(pattern);
    // Where the time before the first frame goes, after process start.
    std::vector<std::pair<const char*, double>> steps;
    // As the game's start does before its first scene.
    if (const std::string reason = content::CheckShippedContent(); !reason.empty()) {
        std::fprintf(stderr, "bench_startup: %s\n", reason.c_str());
        return 1;
    }
    steps.emplace_back("content checked", SecondsSinceProcessStart());

    // As a window run does before it opens its window.
    content::LetterLoadingLogoAhead();
    std::string error;
    std::unique_ptr<Window> window = Window::Create(wo, error);
    steps.emplace_back("window open", SecondsSinceProcessStart());
    auto renderer = std::make_unique<Renderer>();
    if (!window || !renderer->Init(error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
    }
    steps.emplace_back("renderer ready", SecondsSinceProcessStart());
    int exitCode = 0;
    {
        Engine engine;
        Random::InitState(1);
        engine.SetRenderHook([&] { renderer->Render(engine.world(), window->drawableSize()); });
        content::RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene(0);

        steps.emplace_back("loading scene built", SecondsSinceProcessStart());
        std::printf("window %dx%d, load average %s\n", wo.width, wo.height, LoadAverage().c_str());
        for (const auto& [step, at] : steps)
            std::printf("%-20s %5.0f ms after process start\n", step, at * 1000);
        std::printf("%5s %-14s %10s %10s %10s %10s\n", "frame", "scene", "cpu_ms", "wall_ms", "prepare_ms",
                    "gl_ms");
        double firstFrameAfterStart = 0, firstFrameCpu = 0, worstCpu = 0, worstWall = 0;
        int worstCpuFrame = 0, worstWallFrame = 0, playableFrame = -1, gameBuiltAt = -1;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(kGiveUpSeconds);
        for (int frame = 0; playableFrame < 0 || frame <= playableFrame + after; ++frame) {
            if (std::chrono::steady_clock::now() > giveUp) {
                std::fprintf(stderr, "bench_startup: no playable frame after %.0f s\n", kGiveUpSeconds);
                exitCode = 1;
                break;
            }
            window->PollEvents();
            const auto wall0 = std::chrono::steady_clock::now();
            const double cpu0 = ThreadCpuUs();
            const int loadsBefore = engine.scenes().loadCount();
            engine.Frame(kFrame);
            renderer->ReadPixels({1, 1});
            window->Present();
            const double cpuMs = (ThreadCpuUs() - cpu0) / 1000.0;
            const double wallMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
            const std::string& scene = engine.scenes().activeSceneName();
            if (frame == 0) {
                firstFrameAfterStart = SecondsSinceProcessStart();
                firstFrameCpu = ThreadCpuUs() / 1000.0;
            }
            if (scene == kGameScene && engine.scenes().loadCount() != loadsBefore) gameBuiltAt = frame;
            const bool measured = playableFrame < 0;
            std::printf("%5d %-14s %10.1f %10.1f %10.1f %10.1f%s\n", frame, scene.c_str(), cpuMs, wallMs,
                        renderer->stats().prepareUs / 1000.0, renderer->stats().submitUs / 1000.0,
                        gameBuiltAt == frame ? "  (game scene built)"
                        : measured           ? ""
                                             : "  (past playable)");
            if (measured && frame > 0) {
                if (cpuMs > worstCpu) worstCpu = cpuMs, worstCpuFrame = frame;
                if (wallMs > worstWall) worstWall = wallMs, worstWallFrame = frame;
            }
            // Playable once a tap plays, after a frame that started the scene's objects: the start panel,
            // which a tap dismisses to start the level, is up, or the level has started by itself (a first
            // level's tutorial).
            if (measured && gameBuiltAt >= 0 && frame > gameBuiltAt) {
                auto* panel = engine.world().FindObjectOfType<StartPanelScript>();
                LevelController* level = LevelController::_Instance.get();
                if ((panel && panel->gameObject->activeInHierarchy()) || (level && level->isGameStarted)) {
                    playableFrame = frame;
                    std::printf("      first playable frame\n");
                }
            }
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            if (spent < kFrame) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame - spent));
        }
        std::printf("first frame: presented %.0f ms after process start, %.0f ms of main-thread CPU\n",
                    firstFrameAfterStart * 1000.0, firstFrameCpu);
        std::printf(
            "frames 1 to %d (first playable): longest %.1f ms of main-thread CPU (frame %d), %.1f ms wall "
            "(frame %d)\n",
            playableFrame, worstCpu, worstCpuFrame, worstWall, worstWallFrame);
        engine.SetRenderHook(nullptr);
    }
    renderer.reset();
    window.reset();
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    return exitCode;
}

// WindowRunner in the browser: the page's animation frames drive the loop (emscripten's main loop), the
// canvas is the window, the canvas's touches and clicks are the player's input, and sound starts with
// the first tap. Run hands the loop to the page and does not return (main() ends, the page goes on);
// everything the frames use therefore lives on the heap, never in Run's frame.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/run/WebProbe.h"
#include "app/run/WindowRunner.h"
#include "content/SoundBank.h"
#include "level/LevelController.h"
#include "platform/android/Vibrator.h"
#include "platform/audio/AudioDevice.h"
#include "platform/camera/Camera.h"
#include "platform/core/World.h"
#include "platform/input/HtmlInput.h"
#include "platform/input/Input.h"
#include "platform/log/Debug.h"
#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "platform/window/Window.h"

namespace {

constexpr float kLongestFrame = 0.1f;  // after a stall (a hidden tab), step on rather than replay

struct PageLoop {
    Engine* engine = nullptr;
    AppOptions options;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    double last = 0;  // the device clock's monotonic seconds at the last frame
    bool firstFrameShown = false;
    size_t clipsMade = 0;
    bool keptAwake = false;
};

}  // namespace

// Tell the page (its loading screen, the tests) that the game has drawn or ended (web/library_quorvel.js).
extern "C" void quorvel_first_frame();
extern "C" void quorvel_game_end(int status);
// Whether the browser's WebGL runs on a software rasterizer (web/library_quorvel.js).
extern "C" int quorvel_software_gl();
// The page keeps the screen awake, plays a vibration pattern (ms on, off, on, …) and puts the game to
// sleep while it is hidden (web/library_quorvel.js).
extern "C" void quorvel_keep_awake(int on);
extern "C" void quorvel_vibrate(const int* pattern, int count);
extern "C" void quorvel_watch_visibility();

namespace {

void Stop(PageLoop& loop, int status) {
    emscripten_cancel_main_loop();
    loop.engine->SetRenderHook(nullptr);
    // GL objects go while their context still exists.
    loop.renderer.reset();
    loop.window.reset();
    AudioDevice::Close();
    Debug::SetLogFile("");
    quorvel_game_end(status);
}

void StartSound() {
    // Inside the first gesture: the browser lets the audio context run from here on. No device
    // (a browser without Web Audio) keeps the game silent, as on a desktop without a sound card.
    AudioDevice::Open();
}

// The desktop makes the clips on a thread of their own; here one a frame after the first, so neither
// the first frame nor the first tap waits for all of them.
void MakeNextClip(PageLoop& loop) {
    const auto& names = content::SoundBank::Names();
    if (loop.clipsMade < names.size()) content::SoundBank::ClipFor(names[loop.clipsMade++])->data();
}

// A level being played keeps the screen on; the menus let it sleep as any page would.
void KeepAwakeInLevels(PageLoop& loop) {
    const LevelController* lc = LevelController::_Instance.get();
    const bool inLevel = lc && lc->isGameStarted;
    if (inLevel == loop.keptAwake) return;
    loop.keptAwake = inLevel;
    quorvel_keep_awake(inLevel ? 1 : 0);
}

void PlayInBrowser(const VibrationRecord& r) {
    const std::vector<int> pattern = Vibrator::OnOffMilliseconds(r);
    if (!pattern.empty()) quorvel_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

void Frame(void* arg) {
    PageLoop& loop = *static_cast<PageLoop*>(arg);
    Engine& engine = *loop.engine;
    if (engine.quitRequested() || !loop.window->PollEvents()) return Stop(loop, 0);
    if (loop.options.seconds && Time::timeAsDouble + 1e-9 >= *loop.options.seconds) return Stop(loop, 0);

    // Cameras know the screen before input is turned into rays.
    const glm::ivec2 size = loop.window->drawableSize();
    for (Camera* c : engine.world().FindObjectsOfType<Camera>(true))
        c->SetScreenSize(std::max(1, size.x), std::max(1, size.y));
    Input::SetScreenSize(std::max(1, size.x), std::max(1, size.y));

    const double now = DeviceClock::MonotonicSeconds();
    const float real = loop.last > 0 ? static_cast<float>(now - loop.last) : 1.0f / 60.0f;
    loop.last = now;
    const double began = emscripten_get_now();
    engine.Frame(std::clamp(real, 0.0f, kLongestFrame));
    WebProbe::FrameTook(emscripten_get_now() - began);
    KeepAwakeInLevels(loop);
    if (!loop.firstFrameShown) {
        loop.firstFrameShown = true;
        quorvel_first_frame();
    } else {
        MakeNextClip(loop);
    }
}

}  // namespace

bool WindowRunner::KeepsRecordings() {
    return false;
}

int WindowRunner::Run() {
    if (!options_.screenshot.empty()) {
        std::fprintf(stderr, "quorvel: --screenshot is for the desktop build; take one with the browser\n");
        return 2;
    }
    // A recording would end with the page, unwritten; a replay needs the recording's file.
    if (feed_) {
        std::fprintf(stderr, "quorvel: --record and --replay are for the desktop build\n");
        return 2;
    }
    // Kept for the page's life: the frames use it after Run has left.
    auto* loop = new PageLoop;
    loop->engine = &engine_;
    loop->options = options_;

    std::string error;
    Window::Options wo;
    // The page's drawing buffer has no alpha, so a multisampled target of the renderer's own cannot be
    // resolved into it; the browser smooths the canvas's edges instead, except on a software
    // rasterizer, where the desktop renderer goes without too.
    wo.multisample = quorvel_software_gl() ? 0 : 4;
    loop->window = Window::Create(wo, error);
    if (!loop->window) {
        std::fprintf(stderr, "quorvel: %s\n", error.c_str());
        return 1;
    }
    loop->renderer = std::make_unique<Renderer>();
    if (!loop->renderer->Init(error)) {
        std::fprintf(stderr, "quorvel: renderer: %s\n", error.c_str());
        return 1;
    }
    loop->renderer->multisample = 0;
    engine_.SetRenderHook(
        [loop] { loop->renderer->Render(loop->engine->world(), loop->window->drawableSize()); });

    // The player's touches and clicks go through the same Input the bot's scripted events use.
    HtmlInput::Attach("#canvas");
    HtmlInput::SetFirstGestureHook(StartSound);
    Vibrator::Default().SetOutput(PlayInBrowser);
    quorvel_watch_visibility();

    // Frames come with the page's animation frames (fps 0); "simulate an infinite loop" ends main()
    // here without running the code after this call, as a desktop loop would never reach it either.
    emscripten_set_main_loop_arg(Frame, loop, 0, 1);
    return 0;
}

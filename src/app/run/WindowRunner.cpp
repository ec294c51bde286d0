#include "app/run/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/session/FrameFeed.h"
#include "content/SoundBank.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/World.h"
#include "platform/input/SdlInput.h"
#include "platform/loop/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/Time.h"
#include "platform/window/Window.h"

bool WindowRunner::KeepsRecordings() {
    return true;
}

int WindowRunner::Run() {
    Window::Options wo;
    if (!options_.window.empty()) Window::ParseSize(options_.window, wo.width, wo.height);
    const bool screenshot = !options_.screenshot.empty();
    // A screenshot run steps fixed frames as fast as it can, so the same seed gives the same picture.
    wo.vsync = !screenshot;

    // Sound only in a real window run: with no device the game plays on silently. The clips are made on
    // a thread of their own while the window opens; a clip played before it is done waits for it alone.
    std::thread synth;
    if (!screenshot) {
        if (AudioDevice::Open()) {
            synth = std::thread([] { content::SoundBank::RenderAll(); });
        }
    }
    struct Silence {
        std::thread& synth;
        ~Silence() {
            if (synth.joinable()) synth.join();
            AudioDevice::Close();
        }
    } silence{synth};

    std::string error;
    std::unique_ptr<Window> window = Window::Create(wo, error);
    if (!window) {
        std::fprintf(stderr, "quorvel: %s\n", error.c_str());
        return 1;
    }
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Init(error)) {
        std::fprintf(stderr, "quorvel: renderer: %s\n", error.c_str());
        return 1;
    }
    const double shotAt = options_.screenshotAt.value_or(0.0);
    // A replay without a time for its screenshot takes it on its last frame.
    auto shotDue = [&] {
        if (!screenshot) return false;
        if (feed_ && feed_->lastFrame()) return true;
        if (!options_.screenshotAt && shotReady_) return shotReady_();
        return Time::timeAsDouble + 1e-9 >= shotAt;
    };
    // Frames before the screenshot are stepped but not drawn: nobody sees them.
    engine_.SetRenderHook([&] {
        if (!screenshot || shotDue()) renderer->Render(engine_.world(), window->drawableSize());
    });

    constexpr float kFixedFrame = 1.0f / 60.0f;
    constexpr float kLongestFrame = 0.1f;  // after a stall, step on rather than replay the lost time
    int status = 0;
    // The player's mouse and touches go through the same Input the bot's scripted events use.
    window->FeedInput();
    // A screenshot is taken at a game time, so its device clock steps with the fixed frames too.
    if (screenshot) DeviceClock::Freeze();
    double last = DeviceClock::MonotonicSeconds();
    while (!engine_.quitRequested()) {
        if (!window->PollEvents()) break;
        if (options_.seconds && Time::timeAsDouble + 1e-9 >= *options_.seconds) break;
        if (feed_ && feed_->exhausted()) break;
        const glm::ivec2 size = window->drawableSize();
        const glm::ivec2 units = window->windowSize();
        SdlInput::SetWindowSize(std::max(1, units.x), std::max(1, units.y));

        const double now = DeviceClock::MonotonicSeconds();
        const auto real = static_cast<float>(now - last);
        last = now;
        SessionTape::Frame frame{screenshot ? kFixedFrame : std::clamp(real, 0.0f, kLongestFrame),
                                 {std::max(1, size.x), std::max(1, size.y)}};
        if (feed_) frame = feed_->Begin(frame);
        // Cameras know the screen before input is turned into rays.
        FrameFeed::ApplyScreen(engine_, frame.screen);
        engine_.Frame(frame.deltaTime);
        if (screenshot) DeviceClock::Advance(kFixedFrame);
        const bool goOn = !feed_ || feed_->End(engine_);

        if (shotDue()) {
            const std::vector<uint8_t> pixels = renderer->ReadPixels(size);
            if (!Renderer::WritePng(options_.screenshot, size.x, size.y, pixels)) {
                std::fprintf(stderr, "quorvel: cannot write the screenshot %s\n",
                             options_.screenshot.c_str());
                status = 1;
            }
            break;
        }
        if (!goOn) break;
        if (!screenshot) window->Present();
        if (!screenshot && !window->vsync())
            std::this_thread::sleep_for(
                std::chrono::duration<double>(kFixedFrame - (DeviceClock::MonotonicSeconds() - now)));
    }
    engine_.SetRenderHook(nullptr);
    // GL objects go while their context still exists.
    renderer.reset();
    window.reset();
    return status;
}

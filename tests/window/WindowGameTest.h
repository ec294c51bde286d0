#pragma once
// The game in a real window (SDL's offscreen driver), played with mouse, finger and key events put into
// SDL's own queue and read back by the window as a player's are, one frame of the window run at a time.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"
#include "state/GameSceneTest.h"
#include "window/OffscreenWindow.h"

class WindowGameTest : public GameSceneTest {
protected:
    // A 540 × 960 window whose events reach the game's input.
    void OpenWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
        std::string error;
        window = Window::Create({.width = 540, .height = 960, .vsync = false}, error);
        ASSERT_TRUE(window) << error;
        window->FeedInput();
    }
    // Pictures and icons are painted only when there is a renderer to draw them: a test that looks at them
    // opens it before the scene is built.
    void OpenRenderer() {
        renderer = std::make_unique<Renderer>();
        std::string error;
        ASSERT_TRUE(renderer->Init(error)) << error;
    }
    // As the game's window run does: the frame's input, then the interface's share of it.
    void HookInput() {
        engine->SetInputHook([] {
            Input::BeginFrame();
            EventSystem::ProcessInput();
        });
    }
    void TearDown() override {
        engine->SetInputHook(nullptr);
        renderer.reset();  // GL objects go before their context
        window.reset();
    }

    // One frame of the window run: the window's events, the screen's size, then the game's frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(window->PollEvents());
            const glm::ivec2 size = window->drawableSize();
            for (Camera* c : world().FindObjectsOfType<Camera>()) c->SetScreenSize(size.x, size.y);
            Input::SetScreenSize(size.x, size.y);
            const glm::ivec2 units = window->windowSize();
            SdlInput::SetWindowSize(units.x, units.y);
            engine->Frame(1.0f / 60.0f);
        }
    }

    // Screen pixels (y up, as the game's cameras use them) to the window's units (y down).
    glm::vec2 ToWindow(glm::vec2 screen) const {
        const glm::vec2 px(window->drawableSize()), units(window->windowSize());
        return {screen.x * units.x / px.x, (px.y - screen.y) * units.y / px.y};
    }
    static void Push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Mouse(Uint32 type, glm::vec2 screen) {
        SDL_Event e = MouseEvent(type, ToWindow(screen));
        Push(e);
    }
    void Finger(Uint32 type, glm::vec2 screen) {
        const glm::vec2 w = ToWindow(screen), units(window->windowSize());
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = w.x / units.x;
        e.tfinger.y = w.y / units.y;
        e.tfinger.pressure = 1;
        Push(e);
    }
    static void Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        Push(e);
    }
    void Down(glm::vec2 at, bool touch) {
        touch ? Finger(SDL_FINGERDOWN, at) : Mouse(SDL_MOUSEBUTTONDOWN, at);
    }
    void Move(glm::vec2 at, bool touch) { touch ? Finger(SDL_FINGERMOTION, at) : Mouse(SDL_MOUSEMOTION, at); }
    void Up(glm::vec2 at, bool touch) { touch ? Finger(SDL_FINGERUP, at) : Mouse(SDL_MOUSEBUTTONUP, at); }

    // The frame as drawn, rows from the top; kept for a look when asked (QUORVEL_SHOT_DIR=/some/dir).
    std::vector<uint8_t> Draw(const std::string& name) {
        if (!renderer) OpenRenderer();
        return DrawFrame(*renderer, world(), window->drawableSize(), name);
    }
    glm::vec4 PixelAt(const std::vector<uint8_t>& rgba, glm::vec2 screen) const {
        return ::PixelAt(rgba, window->drawableSize(), screen);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

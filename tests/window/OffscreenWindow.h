#pragma once
// A window and renderer for the in-process window tests: no X server, EGL through SDL's offscreen driver
// with llvmpipe held to GL 3.3. Frames drawn are kept as PNGs when QUORVEL_SHOT_DIR names a folder.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

// The frame `renderer` draws of `world` at `size`, rows from the top; kept as <name>.png when
// QUORVEL_SHOT_DIR names a folder.
inline std::vector<uint8_t> DrawFrame(Renderer& renderer, World& world, glm::ivec2 size,
                                      const std::string& name) {
    renderer.Render(world, size);
    std::vector<uint8_t> rgba = renderer.ReadPixels(size);
    if (const char* dir = std::getenv("QUORVEL_SHOT_DIR"))
        Renderer::WritePng(std::string(dir) + "/" + name + ".png", size.x, size.y, rgba);
    return rgba;
}

// The colour (0–1) of such a frame at a screen point, y up as the game's screen points are.
inline glm::vec4 PixelAt(const std::vector<uint8_t>& rgba, glm::ivec2 size, glm::vec2 screen) {
    const int x = static_cast<int>(screen.x), y = size.y - 1 - static_cast<int>(screen.y);
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size.x) + static_cast<size_t>(x)) * 4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

// A left-button mouse event (a press, a release or a move with the button held) at a point in the window's
// units (y down), as SDL would report the player's.
inline SDL_Event MouseEvent(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(at.x);
        e.motion.y = static_cast<Sint32>(at.y);
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
    }
    return e;
}

struct OffscreenWindow {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();

    ::testing::AssertionResult Open(int width = 540, int height = 960) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
        setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
        std::string error;
        window = Window::Create({.width = width, .height = height, .vsync = false}, error);
        if (!window) return ::testing::AssertionFailure() << error;
        if (!renderer->Init(error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    // GL objects go before their context.
    void Close() {
        renderer.reset();
        window.reset();
    }

    glm::ivec2 size() const { return window->drawableSize(); }

    // The frame's pixels, rows from the top; kept as <name>.png (the test's name by default).
    std::vector<uint8_t> Draw(World& world, std::string name = {}) {
        if (name.empty()) name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        return DrawFrame(*renderer, world, size(), name);
    }
};

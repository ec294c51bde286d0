#pragma once
// The game's window and its OpenGL 3.3 core context (SDL2). Closing it asks the game to quit; F11
// toggles fullscreen. Once asked, it hands the pointer, touches and keys it polls to Input.

#include <glm/vec2.hpp>
#include <memory>
#include <string>

class Window {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Quorvel";
        bool vsync = true;
        // Samples per pixel of the window itself. The renderer smooths edges in its own target where
        // that is cheap, so the window needs none.
        int multisample = 0;
    };

    // Null with `error` set when no window or GL 3.3 context can be had.
    static std::unique_ptr<Window> Create(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events; false once the window was asked to close.
    bool PollEvents();
    // The player's events go to Input from here on, through the same path as the bot's scripted ones.
    void FeedInput() { feedsInput_ = true; }
    void Present();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Whether Present waits for the display; when not, the caller paces its frames.
    bool vsync() const { return vsync_; }

    // Size in pixels of what GL draws into (larger than the window on high-density screens).
    glm::ivec2 drawableSize() const;
    // In SDL's window units, which pointer events use (differs from the drawable on high-DPI screens).
    glm::ivec2 windowSize() const;

    // Window sizes the game draws well and a GPU holds without trouble (16384 × 16384 took 2.5 GB).
    static constexpr int kMinSide = 64;
    static constexpr int kMaxSide = 4096;
    // Parses "WxH" in plain digits; false when it is not two sides from kMinSide to kMaxSide.
    static bool ParseSize(const std::string& text, int& width, int& height);

    // Whether a real display is there to show a window on: with none, SDL falls back to a driver that
    // draws into nothing, and the game would run unseen for ever. A driver named in SDL_VIDEODRIVER
    // counts as chosen on purpose.
    static bool HasDisplay();

private:
    Window() = default;
    void* window_ = nullptr;   // SDL_Window*
    void* context_ = nullptr;  // SDL_GLContext
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool closeRequested_ = false;
    bool feedsInput_ = false;
};

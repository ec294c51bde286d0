/*
 * Opens the SDL window with its GL context, pumps its events, swaps its buffers and answers size
 * queries. Create builds the object in stages, video, window, context, version check, swap
 * interval, and a failure at a later stage just drops the half-built object, whose destructor
 * undoes what exists. PollEvents then runs once a frame and turns SDL events into a close flag, a
 * fullscreen switch or input.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>

#include "platform/input/SdlInput.h"

// Until the Window object exists there is nothing to undo, so a failed start of video returns
// directly. Later failures rely on the destructor.
std::unique_ptr<Window> Window::Create(const Options& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, options.multisample > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.multisample);

    auto w = std::unique_ptr<Window>(new Window());
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        // Some drivers offer no multisampled visual; a plain one still looks fine.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
    }
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;  // the destructor stops the video subsystem
    }
    w->context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(w->window_));
    if (!w->context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // The version comes as ten times the major plus the minor, so 3.3 is 33, and a driver giving
    // 31 is reported as 3.1. The query needs a current context, which creating one has just
    // provided.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    // The offscreen driver has no display to wait for: its swap with an interval blocks for good.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headlessDriver = driver && std::string(driver) == "offscreen";
    // The tests run left to right, so the interval is requested only when it is wanted and cannot
    // block. A refusal leaves vsync_ false, which tells the caller to pace its own frames.
    w->vsync_ = options.vsync && !headlessDriver && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_) SDL_GL_SetSwapInterval(0);
    return w;
}

// The context goes before the window it draws into, and video stops last. Null checks let a partly
// built window pass through here.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PollEvents() {
    SDL_Event e;
    // Drains the whole queue, even after a close request, so the events behind it are still
    // handled.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        // A held key sends repeats, which would flip the mode back and forth.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        if (feedsInput_) SdlInput::HandleEvent(e);
    }
    return !closeRequested_;
}

void Window::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_),
                            fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

glm::ivec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

// Starts video briefly to see which driver SDL picks. SDL counts these starts, so a window already
// open keeps its video.
bool Window::HasDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* current = SDL_GetCurrentVideoDriver();
    // Copied before video stops, as the name belongs to SDL.
    const std::string driver = current ? current : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (driver != "offscreen" && driver != "dummy" && !driver.empty()) return true;
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (driver.empty() || !chosen) return false;
    // The variable may list several drivers, separated by commas.
    const std::string list = std::string(",") + chosen + ",";
    // Commas on both sides make only whole names match: "x11,dummy" becomes ",x11,dummy,", in
    // which ",dummy," is found.
    return list.find("," + driver + ",") != std::string::npos;
}

// Window in the browser: the page's canvas and a WebGL 2 context on it. The canvas fills the page (its
// CSS size) and draws at the device's pixel ratio; the browser presents each frame when the frame's
// callback returns, so Present has nothing to do and the page's animation frames pace the loop.
#include <emscripten/html5.h>

#include <cmath>

#include "platform/window/Window.h"

namespace {
constexpr const char* kCanvas = "#canvas";
}

std::unique_ptr<Window> Window::Create(const Options& options, std::string& error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // The renderer smooths edges in its own target, as on the desktop.
    attributes.antialias = options.multisample > 0 ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0) {
        error = "this browser offers no WebGL 2 context (error " + std::to_string(context) + ")";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    auto w = std::unique_ptr<Window>(new Window());
    w->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(context));
    w->vsync_ = true;
    w->PollEvents();
    return w;
}

Window::~Window() {
    if (context_)
        emscripten_webgl_destroy_context(
            static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_)));
}

bool Window::PollEvents() {
    // Input arrives through the page's event callbacks (HtmlInput); here the canvas follows its CSS
    // size, so a turned phone or a resized window draws sharp at once.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
    if (current != width || currentHeight != height)
        emscripten_set_canvas_element_size(kCanvas, width, height);
    return !closeRequested_;
}

void Window::Present() {}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_)
        emscripten_request_fullscreen(kCanvas, EM_TRUE);
    else
        emscripten_exit_fullscreen();
}

glm::ivec2 Window::windowSize() const {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    return {w, h};
}

// The page's canvas is the display.
bool Window::HasDisplay() {
    return true;
}

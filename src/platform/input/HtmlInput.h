#pragma once
// The web backend's input: the canvas's touch and mouse events and the page's keys become InputEvents
// for Input, as SdlInput does with SDL's on the desktop. The browser calls back between frames; the
// events wait in Input's queue for the next frame. Web build only.

#include <functional>

class HtmlInput {
public:
    // Listens from now on to the canvas named by a CSS selector ("#canvas") and to the page's keys.
    static void Attach(const char* canvasSelector);
    // Runs once, inside the first touch, click or key press: browsers let a page start sound only
    // within such a gesture.
    static void SetFirstGestureHook(std::function<void()> hook);
};

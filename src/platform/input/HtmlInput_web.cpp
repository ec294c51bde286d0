#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "platform/input/HtmlInput.h"
#include "platform/input/Input.h"

// Where an element's top left is in the page's viewport, CSS pixels (web/library_quorvel.js).
extern "C" void quorvel_element_offset(const char* selector, double* left, double* top);

namespace {

// Kept after Attach because the canvas's size and offset are looked up by this selector for each
// positioned event.
std::string gCanvas;
std::function<void()> gFirstGesture;

void Gesture() {
    if (!gFirstGesture) return;
    // The hook is taken out and cleared before it runs, so it cannot run twice, and a new hook set
    // from inside it is not wiped afterwards.
    auto hook = std::move(gFirstGesture);
    gFirstGesture = nullptr;
    hook();
}

// Canvas CSS pixels with y down → drawable pixels with y up, as Input wants.
glm::vec2 ToScreen(double x, double y) {
    double cssWidth = 0, cssHeight = 0;
    // Measured for each event, so a resized canvas needs no notification here.
    emscripten_get_element_css_size(gCanvas.c_str(), &cssWidth, &cssHeight);
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    // A canvas without a size would mean dividing by zero; the scale falls back to 1.
    const float sx = cssWidth > 0 ? w / static_cast<float>(cssWidth) : 1.0f;
    const float sy = cssHeight > 0 ? h / static_cast<float>(cssHeight) : 1.0f;
    // With a 400x300 CSS canvas and an 800x600 screen, the point (100, 50) scales to (200, 100)
    // and flips to (200, 500).
    return {static_cast<float>(x) * sx, h - static_cast<float>(y) * sy};
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void*) {
    using T = InputEvent::Type;
    // A touch lets the page start sound only once it ends (the browsers' user activation comes with
    // touchend, not touchstart: a context made earlier stays suspended in Firefox and Safari).
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) Gesture();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged) continue;
        InputEvent e;
        e.type = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? T::TouchBegin
                 : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? T::TouchMove
                 : type == EMSCRIPTEN_EVENT_TOUCHEND  ? T::TouchEnd
                                                      : T::TouchCancel;
        e.finger = static_cast<int>(t.identifier & 0x7fffffff);
        e.position = ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        Input::Post(e);
    }
    // Handled: the browser neither scrolls nor sends its mouse copies of the touch, which would count
    // twice.
    return EM_TRUE;
}

// The browser counts left, middle, right as 0, 1, 2, while the events use 0, 2, 1. Further buttons
// give -1, which OnMouse drops.
int Button(unsigned short button) {
    switch (button) {
        case 0:
            return 0;
        case 1:
            return 2;  // the browser's middle button
        case 2:
            return 1;
        default:
            return -1;
    }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
    using T = InputEvent::Type;
    InputEvent e;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        e.type = T::PointerMove;
    } else {
        e.button = Button(event->button);
        // Leaves before Gesture, so an unsupported button does not use up the hook.
        if (e.button < 0) return EM_FALSE;
        e.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? T::PointerDown : T::PointerUp;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) Gesture();
    }
    // Moves and releases are watched on the whole page so a drag that leaves the canvas still ends;
    // positions are made the canvas's.
    double left = 0, top = 0;
    quorvel_element_offset(gCanvas.c_str(), &left, &top);
    // A clientX of 150 with the canvas starting at 50 becomes 100. Outside the canvas the result
    // may be negative or exceed the screen size.
    e.position =
        ToScreen(static_cast<double>(event->clientX) - left, static_cast<double>(event->clientY) - top);
    Input::Post(e);
    // Only the press is consumed; moves and releases are seen for the whole page, and its other
    // elements still need them.
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
}

KeyCode Key(const char* key) {
    const std::string k = key;
    // The browser reports the character typed, so Shift or Caps Lock changes the case; both forms
    // must match or a release could be missed.
    if (k == "a" || k == "A") return KeyCode::A;
    if (k == "b" || k == "B") return KeyCode::B;
    if (k == "d" || k == "D") return KeyCode::D;
    if (k == "i" || k == "I") return KeyCode::I;
    if (k == "m" || k == "M") return KeyCode::M;
    // The back keys of phones and remotes act as Escape.
    if (k == "Escape" || k == "GoBack" || k == "BrowserBack") return KeyCode::Escape;
    if (k == "F11") return KeyCode::F11;
    return KeyCode::None;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    // Comes before the filters, so a key the game does not use still counts as the first gesture.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) Gesture();
    // Holding a key makes the browser repeat keydown; only the first is posted.
    if (event->repeat) return EM_FALSE;
    InputEvent e;
    e.key = Key(event->key);
    // Unmapped keys are left to the browser, so its own shortcuts keep working.
    if (e.key == KeyCode::None) return EM_FALSE;
    e.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    Input::Post(e);
    return EM_TRUE;
}

}  // namespace

void HtmlInput::Attach(const char* canvasSelector) {
    gCanvas = canvasSelector;
    const char* c = gCanvas.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, OnTouch);
    // Presses are heard on the canvas alone, so a click elsewhere on the page posts no
    // PointerDown, though its release still arrives as PointerUp.
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    // Listening on the window means keys arrive without the canvas having focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
}

void HtmlInput::SetFirstGestureHook(std::function<void()> hook) {
    // Replaces a hook that has not run yet; one set after the first gesture waits for the next.
    gFirstGesture = std::move(hook);
}

/*
 * Turns queued input events into a snapshot of buttons, keys and touches that game code polls
 * during a frame. Post only appends to a queue; BeginFrame clears the last frame's edges, ages the
 * touches and then runs the queue through Apply, where events change the snapshot. All of it lives
 * in the one State behind S(), so the getters give steady answers until the next BeginFrame,
 * unless Reset runs. Nothing here locks, so posting, applying and reading belong on one thread.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/replay/SessionTape.h"

namespace {

constexpr int kButtons = 3;
// F11 has to stay the last KeyCode, since this sizes the key arrays and bounds KeyIndex.
constexpr int kKeys = static_cast<int>(KeyCode::F11) + 1;

struct State {
    std::vector<InputEvent> queue;
    // held lasts from press to release, while down and up are edges that last one frame. A press
    // and release applied in the same frame leave down and up both true and held false.
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, kKeys> keyHeld{}, keyDown{}, keyUp{};
    glm::vec2 pointer{0.0f};
    std::vector<Touch> touches;
    int pointerFinger = -1;  // the finger that drives button 0, if any
    int width = Input::kDefaultScreenWidth, height = Input::kDefaultScreenHeight;
};

State& S() {
    static State state;
    return state;
}

int KeyIndex(KeyCode key) {
    return std::clamp(static_cast<int>(key), 0, kKeys - 1);
}
bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}

// Ended and cancelled touches stay listed until the next BeginFrame, so they are skipped here: a
// finger id used again in the same frame gets a new entry. The pointer goes into the vector and is
// stale after a push_back.
Touch* FindTouch(int finger) {
    for (Touch& t : S().touches)
        if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

// The position is taken even when the button is refused. A second press of a held button makes no
// new down edge.
void PointerDown(glm::vec2 p, int button) {
    State& s = S();
    s.pointer = p;
    if (!ValidButton(button) || s.held[static_cast<size_t>(button)]) return;
    s.held[static_cast<size_t>(button)] = true;
    s.down[static_cast<size_t>(button)] = true;
}

// A release counts only after a press seen here, so one that arrives after Reset cleared held
// makes no up edge.
void PointerUp(glm::vec2 p, int button) {
    State& s = S();
    s.pointer = p;
    if (!ValidButton(button) || !s.held[static_cast<size_t>(button)]) return;
    s.held[static_cast<size_t>(button)] = false;
    s.up[static_cast<size_t>(button)] = true;
}

void Apply(const InputEvent& e) {
    State& s = S();
    using T = InputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
            PointerDown(e.position, e.button);
            break;
        case T::PointerUp:
            PointerUp(e.position, e.button);
            break;
        case T::PointerMove:
            s.pointer = e.position;
            break;
        case T::TouchBegin: {
            // Touches that ended this frame still count towards the limit, as they leave the list
            // only in BeginFrame.
            if (FindTouch(e.finger) || static_cast<int>(s.touches.size()) >= Input::kMaxTouches) break;
            s.touches.push_back({e.finger, e.position, {0, 0}, TouchPhase::Began});
            // A finger already down never takes the pointer over: if 1 and 2 are down and 1 lifts,
            // 2 stays a plain touch, and the next finger to begin drives button 0.
            if (s.pointerFinger < 0) {
                s.pointerFinger = e.finger;
                PointerDown(e.position, 0);
            }
            break;
        }
        case T::TouchMove: {
            Touch* t = FindTouch(e.finger);
            if (!t) break;
            // Adds up, as several moves can arrive in one frame: x going 10, 15, 12 gives +5 - 3 =
            // +2.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            // Began is kept for the whole frame, or a finger that lands and moves at once would
            // never be seen to begin.
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            if (s.pointerFinger == e.finger) s.pointer = e.position;
            break;
        }
        case T::TouchEnd:
        case T::TouchCancel: {
            Touch* t = FindTouch(e.finger);
            if (!t) break;
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = e.type == T::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
            if (s.pointerFinger == e.finger) {
                s.pointerFinger = -1;
                PointerUp(e.position, 0);
            }
            break;
        }
        case T::KeyDown: {
            const int k = KeyIndex(e.key);
            // Slot 0 is KeyCode::None and is never set. Repeated KeyDown events for a held key
            // stop here too, so GetKeyDown is true only for the first.
            if (k == 0 || s.keyHeld[static_cast<size_t>(k)]) break;
            s.keyHeld[static_cast<size_t>(k)] = true;
            s.keyDown[static_cast<size_t>(k)] = true;
            break;
        }
        case T::KeyUp: {
            const int k = KeyIndex(e.key);
            if (k == 0 || !s.keyHeld[static_cast<size_t>(k)]) break;
            s.keyHeld[static_cast<size_t>(k)] = false;
            s.keyUp[static_cast<size_t>(k)] = true;
            break;
        }
    }
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().down[static_cast<size_t>(button)];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().up[static_cast<size_t>(button)];
}
glm::vec3 Input::mousePosition() {
    return {S().pointer, 0.0f};
}

int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    // An index out of range gives a default Touch, whose phase is Began, so loop up to touchCount
    // rather than testing the result.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) {
    return S().keyDown[static_cast<size_t>(KeyIndex(key))];
}
bool Input::GetKey(KeyCode key) {
    return S().keyHeld[static_cast<size_t>(KeyIndex(key))];
}
bool Input::GetKeyUp(KeyCode key) {
    return S().keyUp[static_cast<size_t>(KeyIndex(key))];
}

void Input::Post(const InputEvent& event) {
    S().queue.push_back(event);
}

void Input::BeginFrame() {
    State& s = S();
    s.down.fill(false);
    s.up.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    // Has to come before the events are applied: touches that end in this frame must stay readable
    // until the next one.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    std::vector<InputEvent> events;
    // The swap empties the queue before anything is applied, so an event posted from here on waits
    // for the next frame.
    events.swap(s.queue);
    // A recording keeps what this frame applies; a replay applies the recorded events instead.
    if (SessionTape* tape = SessionTape::Current()) tape->TakeInput(events);
    for (const InputEvent& e : events) Apply(e);
}

void Input::Attach(Engine& engine) {
    Reset();
    engine.SetInputHook(&Input::BeginFrame);
}

void Input::Reset() {
    // Read before the assignment below, which puts the default size back.
    const int w = S().width, h = S().height;
    S() = State{};
    S().width = w;
    S().height = h;
}

void Input::SetScreenSize(int width, int height) {
    S().width = width;
    S().height = height;
}

int Input::screenWidth() {
    return S().width;
}
int Input::screenHeight() {
    return S().height;
}

#pragma once
// The player's pointer, touches and keys as of this frame. Window events and scripted input (tests,
// the autoplay bot) are both posted as InputEvents; the engine's input hook applies them at the start
// of each frame, so "down this frame" means the same thing whichever source it came from.
// Positions are screen pixels with (0, 0) at the bottom left, as Camera expects.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class Engine;

enum class KeyCode { None, A, B, D, I, M, Escape, F11 };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerUp,
        PointerMove,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        KeyDown,
        KeyUp
    };
    Type type = Type::PointerMove;
    glm::vec2 position{0.0f};  // pointer and touch events
    int button = 0;            // pointer buttons: 0 primary, 1 secondary, 2 middle
    int finger = 0;            // touch events
    KeyCode key = KeyCode::None;

    bool operator==(const InputEvent&) const = default;
};

class Input {
public:
    static constexpr int kMaxTouches = 10;
    // A phone's portrait screen, until a window or a frame feed reports its own.
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // z is always 0.
    static glm::vec3 mousePosition();

    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Queued until the next frame starts. The first finger down also drives pointer button 0, as a
    // phone's touch does for code that reads the pointer.
    static void Post(const InputEvent& event);
    // Drops the last frame's edges and applies the queued events in order.
    static void BeginFrame();
    // Makes `engine` call BeginFrame at the start of each frame; also clears all state. A window
    // that needs its own input hook polls its events there and then calls BeginFrame itself.
    static void Attach(Engine& engine);
    // Clears the pointer, touches, keys and queue; the screen size stays.
    static void Reset();

    // Screen size in pixels, for sources that report other units (SDL's window y runs downwards).
    static void SetScreenSize(int width, int height);
    static int screenWidth();
    static int screenHeight();
};

#pragma once
// Routes the pointer to the UI of the current engine's scene. The input layer calls Process once a frame
// with the pointer in screen pixels (y up from the bottom) and whether button 0 went down or up this
// frame; game code asks IsPointerOverUIObject before it treats a press as a touch on the play area.

#include <glm/vec2.hpp>
#include <vector>

class Button;
class Graphic;

class EventSystem {
public:
    // How far, as a share of the screen's height, a press on a tap-only button may travel and still click.
    static constexpr float kTapTravel = 0.02f;

    // A press and a release in one call count as a press followed by a release (a quick tap).
    static void Process(glm::vec2 pointerPosition, bool down, bool up);
    // Process with this frame's pointer from Input; call once a frame after Input::BeginFrame.
    static void ProcessInput();

    // Every active raycast-target graphic under a screen point, topmost first.
    static std::vector<Graphic*> RaycastAll(glm::vec2 screenPoint);
    // Tap-only buttons do not count: a press on one is also a press on the game under it.
    static bool IsPointerOverUIObject(glm::vec2 screenPoint);
    // At the position of the last Process call.
    static bool IsPointerOverUIObject();

    static glm::vec2 pointerPosition();
    static bool pointerHeld();
    // The button the current press began on, if it still exists.
    static Button* pressedButton();

    // The button that would handle a press on `hit`: the nearest active and enabled one at or above it.
    static Button* ButtonFor(Graphic* hit);
};

#pragma once
// Where a player taps a button, and which button a tap at a screen point reaches.

#include <glm/vec2.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

// The middle of the button's drawn rectangle, in screen pixels.
inline glm::vec2 CentreOf(const Button& button) {
    const auto corners = button.gameObject->GetComponent<Graphic>()->ScreenCorners();
    return (corners[0] + corners[2]) * 0.5f;
}

// The button the topmost element under the point belongs to, if any.
inline Button* TopButtonAt(glm::vec2 at) {
    const auto hits = EventSystem::RaycastAll(at);
    return hits.empty() ? nullptr : EventSystem::ButtonFor(hits.front());
}

// A player's quick tap on a button: down on its middle, a frame, up there, a frame. `frames(n)` steps the
// game n frames (a fixture's Frames).
template <class StepFrames>
void TapButton(const Button& button, StepFrames frames) {
    const glm::vec2 at = CentreOf(button);
    EventSystem::Process(at, true, false);
    frames(1);
    EventSystem::Process(at, false, true);
    frames(1);
}

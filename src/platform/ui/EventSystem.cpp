/*
 * Turns the pointer's position and button edges into presses and clicks. Process keeps one press
 * in the state that State() hands out: a press looks up the button under the pointer, and a
 * release clicks it only if the same button is still there. Both lookups go from RaycastAll, which
 * lists the hit graphics topmost first, through ButtonFor, which climbs from a graphic to its
 * button. The getters read that same state.
 */
#include "platform/ui/EventSystem.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/loop/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace {
struct PointerState {
    const Engine* engine = nullptr;
    int frame = 0;
    glm::vec2 position{0.0f};
    glm::vec2 pressedAt{0.0f};
    // The farthest the pointer has gone from pressedAt during this press.
    float travel = 0;
    bool held = false;
    Ref<Button> pressed;
};

// One pointer per engine: a new engine (a new test, a restarted game) starts from a released pointer.
// A new engine may reuse the old one's address, but it always restarts the frame count.
PointerState& State() {
    static PointerState state;
    const Engine* current = Engine::CurrentOrNull();
    if (state.engine != current || Time::frameCount < state.frame) state = PointerState{current};
    state.frame = Time::frameCount;
    return state;
}

Graphic* Topmost(glm::vec2 p) {
    auto hits = EventSystem::RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}
}  // namespace

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 screenPoint) {
    std::vector<Graphic*> hits;
    const auto canvases = Canvas::Roots();
    // Topmost first: the canvas drawn last, and within it the element drawn last.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        (*c)->UpdateLayout();
        const auto graphics = (*c)->Graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && (*g)->ContainsScreenPoint(screenPoint)) hits.push_back(*g);
    }
    return hits;
}

bool EventSystem::IsPointerOverUIObject(glm::vec2 screenPoint) {
    for (Graphic* hit : RaycastAll(screenPoint)) {
        const Button* button = ButtonFor(hit);
        // A tap-only button is looked through and the next hit is tried, so a plain graphic
        // beneath it still counts as UI.
        if (!button || !button->tapOnly) return true;
    }
    return false;
}

bool EventSystem::IsPointerOverUIObject() {
    return IsPointerOverUIObject(State().position);
}

glm::vec2 EventSystem::pointerPosition() {
    return State().position;
}
bool EventSystem::pointerHeld() {
    return State().held;
}
Button* EventSystem::pressedButton() {
    return State().pressed.get();
}

Button* EventSystem::ButtonFor(Graphic* hit) {
    if (!hit) return nullptr;
    // A disabled button is passed over and the climb goes on, so an enabled one on a parent takes
    // the press.
    for (Transform* t = hit->transform; t; t = t->parent())
        for (Button* b : t->gameObject->GetComponents<Button>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

void EventSystem::Process(glm::vec2 pointerPosition, bool down, bool up) {
    PointerState& s = State();
    s.position = pointerPosition;
    if (s.held) s.travel = std::max(s.travel, glm::length(pointerPosition - s.pressedAt));
    if (down) {
        // A press that comes without a release in between must let go of the old button, or it
        // would stay marked as pressed.
        if (Button* old = s.pressed.get()) old->pressed_ = false;
        s.held = true;
        s.pressedAt = pointerPosition;
        s.travel = 0;
        // Only the topmost graphic counts: one that leads to no button shields the buttons under
        // it.
        s.pressed = ButtonFor(Topmost(pointerPosition));
        if (Button* b = s.pressed.get()) b->pressed_ = true;
    }
    if (up) {
        Button* pressed = s.pressed.get();
        // The press is cleared before Click runs, so code it calls sees the pointer as released.
        s.pressed = nullptr;
        s.held = false;
        if (!pressed) return;
        pressed->pressed_ = false;
        const float screenHeight =
            static_cast<float>(Input::screenHeight() > 0 ? Input::screenHeight() : 1920);
        const float travel = std::max(s.travel, glm::length(pointerPosition - s.pressedAt));
        // The farthest point of the press counts, so dragging away and back is no tap. At a height
        // of 1920 the limit is 0.02 * 1920 = 38.4 pixels.
        if (pressed->tapOnly && travel > kTapTravel * screenHeight) return;
        if (ButtonFor(Topmost(pointerPosition)) == pressed) pressed->Click();
    }
}

void EventSystem::ProcessInput() {
    Process(glm::vec2(Input::mousePosition()), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
}

#pragma once
// A clickable UI element. A click is a pointer press and a release both on this button (the topmost UI
// element under the pointer belongs to it); a button that is not interactable still takes the pointer
// but does not click. Clicks arrive through EventSystem::Process, before the frame's Update.

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Graphic;

class Button : public Component {
public:
    class ClickedEvent {
    public:
        void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
        void RemoveAllListeners() { listeners_.clear(); }
        int listenerCount() const { return static_cast<int>(listeners_.size()); }
        // Listeners may add or remove listeners; this click calls the ones present when it began.
        void Invoke() const {
            const auto copy = listeners_;
            for (const auto& l : copy)
                if (l) l();
        }

    private:
        std::vector<std::function<void()>> listeners_;
    };

    bool interactable = true;
    // For controls that drift over the play area: a press on it reaches what lies under it too (the
    // pointer does not count as over the interface), and a press that travels more than
    // EventSystem::kTapTravel before its release is that drag, not a click.
    bool tapOnly = false;
    ClickedEvent onClick;
    // The graphic tinted to show the button's state; the Graphic on the same object if left empty.
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The button's own scale while it is held (1: it does not move), reached within pressTime seconds of
    // real time. Its scale otherwise is whatever tweens and pulses give it.
    float pressedScale = 1.0f;
    float pressTime = 0.07f;

    bool isPressed() const { return pressed_; }
    // The button's answer to a finished click; false (and nothing called) when it cannot click now.
    bool Click();

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    void ApplyPress(bool pressed);
    bool pressed_ = false;
    float squeeze_ = 1.0f;  // the part of pressedScale now shown
    glm::vec3 rest_{1.0f};
    glm::vec3 written_{-1.0f};
};

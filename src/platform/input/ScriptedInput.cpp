/*
 * Builds InputEvents in code and hands them to Input::Post, leaving the fields a call does not use
 * at their defaults. Nothing changes until Input::BeginFrame applies the queue, so a caller must
 * let a frame start before it reads the effect.
 */
#include "platform/input/ScriptedInput.h"

namespace {
void Post(InputEvent::Type type, glm::vec2 position, int button = 0, int finger = 0,
          KeyCode key = KeyCode::None) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.button = button;
    e.finger = finger;
    e.key = key;
    Input::Post(e);
}
}  // namespace

void ScriptedInput::PointerDown(glm::vec2 position, int button) {
    Post(InputEvent::Type::PointerDown, position, button);
}
void ScriptedInput::PointerMove(glm::vec2 position) {
    Post(InputEvent::Type::PointerMove, position);
}
void ScriptedInput::PointerUp(glm::vec2 position, int button) {
    Post(InputEvent::Type::PointerUp, position, button);
}
void ScriptedInput::TouchBegin(int finger, glm::vec2 position) {
    Post(InputEvent::Type::TouchBegin, position, 0, finger);
}
void ScriptedInput::TouchMove(int finger, glm::vec2 position) {
    Post(InputEvent::Type::TouchMove, position, 0, finger);
}
void ScriptedInput::TouchEnd(int finger, glm::vec2 position) {
    Post(InputEvent::Type::TouchEnd, position, 0, finger);
}
void ScriptedInput::KeyDown(KeyCode key) {
    Post(InputEvent::Type::KeyDown, {}, 0, 0, key);
}
void ScriptedInput::KeyUp(KeyCode key) {
    Post(InputEvent::Type::KeyUp, {}, 0, 0, key);
}

// Both edges show in the next frame while GetKey stays false. If the key is already held, the down
// is ignored and only GetKeyUp turns true.
void ScriptedInput::KeyPress(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

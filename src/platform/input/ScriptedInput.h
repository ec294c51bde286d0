#pragma once
// Input written by code: tests and the autoplay bot press, drag and release through the same path as
// the player's window events. Positions are screen pixels, y up. Each call takes effect at the start
// of the next frame, in call order.

#include <glm/vec2.hpp>

#include "platform/input/Input.h"

class ScriptedInput {
public:
    static void PointerDown(glm::vec2 position, int button = 0);
    static void PointerMove(glm::vec2 position);
    static void PointerUp(glm::vec2 position, int button = 0);
    static void TouchBegin(int finger, glm::vec2 position);
    static void TouchMove(int finger, glm::vec2 position);
    static void TouchEnd(int finger, glm::vec2 position);
    static void KeyPress(KeyCode key);  // down and up in one frame: GetKeyDown and GetKeyUp both true
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
};

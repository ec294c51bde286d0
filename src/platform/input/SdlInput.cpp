/*
 * Translates SDL mouse, finger and key events into InputEvents and posts them. HandleEvent picks
 * the type, and the small helpers convert mouse position, button, key and finger id. Positions
 * depend on the screen size held by Input and, for the mouse, on the window size set here, so both
 * must be current before an event is handled; a posted event is not converted again.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include "platform/input/Input.h"

namespace {

int gWindowWidth = 0;
int gWindowHeight = 0;

// SDL reports window units with y down; Input wants pixels with y up.
glm::vec2 ToScreen(float x, float y) {
    // In a 540x960 window on a 1080x1920 screen both scales are 2, so (100, 50) becomes (200,
    // 1820). Until a window size is set the scale is 1 and only y is flipped.
    const float w = static_cast<float>(Input::screenWidth());
    const float h = static_cast<float>(Input::screenHeight());
    const float sx = gWindowWidth > 0 ? w / static_cast<float>(gWindowWidth) : 1.0f;
    const float sy = gWindowHeight > 0 ? h / static_cast<float>(gWindowHeight) : 1.0f;
    return {x * sx, h - y * sy};
}

// SDL numbers the middle button 2 and the right one 3, so each is mapped by name; -1 makes
// HandleEvent pass the event over.
int Button(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

KeyCode Key(SDL_Keycode key) {
    switch (key) {
        case SDLK_a:
            return KeyCode::A;
        case SDLK_b:
            return KeyCode::B;
        case SDLK_d:
            return KeyCode::D;
        case SDLK_i:
            return KeyCode::I;
        case SDLK_m:
            return KeyCode::M;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back key
        case SDLK_F11:
            return KeyCode::F11;
        default:
            return KeyCode::None;
    }
}

// Fingers have 64-bit ids; Input keeps small ones.
int Finger(SDL_FingerID id) {
    // Keeps the low 31 bits, so the result is never negative and can't be mistaken for Input's -1,
    // which means no finger.
    return static_cast<int>(id & 0x7fffffff);
}

}  // namespace

void SdlInput::SetWindowSize(int width, int height) {
    gWindowWidth = width;
    gWindowHeight = height;
}

bool SdlInput::HandleEvent(const SDL_Event& event) {
    InputEvent e;
    using T = InputEvent::Type;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches come as finger events; SDL's mouse copies of them would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) return false;
            e.button = Button(event.button.button);
            if (e.button < 0) return false;
            e.type = event.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
            e.position = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            e.type = T::PointerMove;
            e.position = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            e.type = event.type == SDL_FINGERDOWN ? T::TouchBegin
                     : event.type == SDL_FINGERUP ? T::TouchEnd
                                                  : T::TouchMove;
            e.finger = Finger(event.tfinger.fingerId);
            // Finger positions are 0..1 over the window.
            const float w = static_cast<float>(Input::screenWidth());
            const float h = static_cast<float>(Input::screenHeight());
            // No window size is needed here: (0.25, 0.1) on a 1080x1920 screen gives (270, 1728).
            e.position = {event.tfinger.x * w, (1.0f - event.tfinger.y) * h};
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A repeat counts as handled but posts nothing, even for a key that Key does not map.
            if (event.key.repeat) return true;
            e.key = Key(event.key.keysym.sym);
            if (e.key == KeyCode::None) return false;
            e.type = event.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            break;
        default:
            return false;
    }
    Input::Post(e);
    return true;
}

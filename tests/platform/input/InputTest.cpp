/*
 * Feeds the same gestures once as SDL events and once as scripted calls, and requires Input to
 * report the same state after each frame. Run feeds a frame's events, advances the engine and
 * stores a text Snapshot, so two runs compare as lists of strings. Input keeps its state from
 * frame to frame, so it is reset between the two runs of a test. SDL measures y down from the top
 * while Input measures it up from the bottom, which is why the SDL side flips its coordinates.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInput.h"
#include "support/EngineTest.h"

namespace {

// Everything game code can read, as text, so two runs compare frame by frame with a readable diff.
std::string Snapshot() {
    // The text opens with the down, held and up flags of button 0 and a space, and the tests cut
    // out those four characters: "110 " means pressed in this frame and held.
    std::ostringstream s;
    for (int b = 0; b < 3; ++b)
        s << Input::GetMouseButtonDown(b) << Input::GetMouseButton(b) << Input::GetMouseButtonUp(b) << ' ';
    const glm::vec3 p = Input::mousePosition();
    s << "at " << p.x << ',' << p.y << " touches " << Input::touchCount();
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        s << " [" << t.fingerId << ' ' << static_cast<int>(t.phase) << ' ' << t.position.x << ','
          << t.position.y << ']';
    }
    // Only these keys are compared, each as a down flag and a held flag; a test that uses another
    // key has to add it here to see it in the text.
    for (KeyCode k :
         {KeyCode::A, KeyCode::B, KeyCode::D, KeyCode::I, KeyCode::M, KeyCode::Escape, KeyCode::F11})
        s << ' ' << Input::GetKeyDown(k) << Input::GetKey(k);
    return s.str();
}

// SDL_Event is a union, so the position must go into the member that matches the type: motion for
// moves, button for presses and releases.
SDL_Event Mouse(Uint32 type, int x, int yDown) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = yDown;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = yDown;
    }
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float yDown) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = yDown;
    return e;
}

constexpr int kW = 1080, kH = 1920;

class InputTest : public EngineTest {
protected:
    // Window and screen have the same size, so one SDL mouse pixel is one Input pixel and the
    // expected positions need no scaling.
    InputTest() {
        Input::SetScreenSize(kW, kH);
        SdlInput::SetWindowSize(kW, kH);
        Input::Attach(*engine);
    }
    // Runs one frame per step of `feed` and returns what Input held in each.
    template <class Feed>
    std::vector<std::string> Run(int frames, Feed feed) {
        std::vector<std::string> out;
        for (int f = 0; f < frames; ++f) {
            // The events go in before the frame runs, so snapshot f already shows what step f fed.
            feed(f);
            Frames(1);
            out.push_back(Snapshot());
        }
        return out;
    }
};

}  // namespace

TEST_F(InputTest, ScriptedDragMatchesSdlMouseEventsFrameByFrame) {
    // Press at (100, 300) y up, drag right and up over three frames, release, then two quiet frames.
    const auto sdl = Run(7, [](int f) {
        if (f == 0) SdlInput::HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, kH - 300));
        // On frame 3 this gives x = 100 + 150 = 250 and yDown = 1920 - 300 - 60 = 1560, which is
        // 360 measured from the bottom.
        if (f >= 1 && f <= 3) SdlInput::HandleEvent(Mouse(SDL_MOUSEMOTION, 100 + 50 * f, kH - 300 - 20 * f));
        if (f == 4) SdlInput::HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 250, kH - 360));
    });
    // Clears what the first run left behind, so that both runs start from the same state.
    Input::Reset();
    const auto scripted = Run(7, [](int f) {
        if (f == 0) ScriptedInput::PointerDown({100, 300});
        if (f >= 1 && f <= 3) ScriptedInput::PointerMove({100 + 50 * f, 300 + 20 * f});
        if (f == 4) ScriptedInput::PointerUp({250, 360});
    });
    EXPECT_EQ(sdl, scripted);
    EXPECT_EQ(sdl[0].substr(0, 4), "110 ") << "down and held on the first frame";
    EXPECT_EQ(sdl[2].substr(0, 4), "010 ") << "held while dragging";
    EXPECT_EQ(sdl[4].substr(0, 4), "001 ") << "up on the release frame";
    EXPECT_EQ(sdl[5].substr(0, 4), "000 ");
    EXPECT_NE(sdl[3].find("at 250,360"), std::string::npos) << sdl[3];
}

TEST_F(InputTest, ScriptedTouchesMatchSdlFingerEvents) {
    // Frames 2 and 4 feed nothing: the first shows a finger resting, the second that an ended
    // touch is gone one frame later.
    const auto sdl = Run(5, [](int f) {
        if (f == 0) SdlInput::HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.75f));
        if (f == 1) SdlInput::HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f));
        if (f == 3) SdlInput::HandleEvent(Finger(SDL_FINGERUP, 7, 0.25f, 0.5f));
    });
    Input::Reset();
    const auto scripted = Run(5, [](int f) {
        // The SDL fractions in pixels: 0.5 * 1080 = 540 and (1 - 0.75) * 1920 = 480. The later
        // point is 270, 960 by the same sum.
        if (f == 0) ScriptedInput::TouchBegin(7, {540, 480});
        if (f == 1) ScriptedInput::TouchMove(7, {270, 960});
        if (f == 3) ScriptedInput::TouchEnd(7, {270, 960});
    });
    EXPECT_EQ(sdl, scripted);
    // Began, Moved, Stationary, Ended, then gone; the finger drives pointer button 0 meanwhile.
    EXPECT_NE(sdl[0].find("touches 1 [7 0 "), std::string::npos) << sdl[0];
    EXPECT_NE(sdl[1].find("touches 1 [7 1 "), std::string::npos) << sdl[1];
    EXPECT_NE(sdl[2].find("touches 1 [7 2 "), std::string::npos) << sdl[2];
    EXPECT_NE(sdl[3].find("touches 1 [7 3 "), std::string::npos) << sdl[3];
    EXPECT_NE(sdl[4].find("touches 0"), std::string::npos) << sdl[4];
    EXPECT_EQ(sdl[0].substr(0, 4), "110 ");
    EXPECT_EQ(sdl[3].substr(0, 4), "001 ");
}

TEST_F(InputTest, KeysArePressedForOneFrameAndRepeatsIgnored) {
    // SDL can send a mouse copy of each touch, marked with SDL_TOUCH_MOUSEID. It must be turned
    // down, or one finger would count as both a touch and a mouse press.
    SDL_Event copyOfTouch = Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
    copyOfTouch.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_FALSE(SdlInput::HandleEvent(copyOfTouch));
    SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_m));
    // The back button of Android arrives as this key and is read as Escape.
    SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::M));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A held key makes SDL send further key-down events with repeat set; the key must stay held
    // without counting as pressed again.
    SdlInput::HandleEvent(Key(SDL_KEYDOWN, SDLK_m, true));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::M));
    EXPECT_TRUE(Input::GetKey(KeyCode::M));
    SdlInput::HandleEvent(Key(SDL_KEYUP, SDLK_m));
    // A real release and a scripted press are fed before the same frame, and both must show in it.
    ScriptedInput::KeyPress(KeyCode::F11);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::M));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F11));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F11));
    EXPECT_FALSE(Input::GetKey(KeyCode::M));
}

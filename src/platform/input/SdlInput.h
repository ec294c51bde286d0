#pragma once
// Turns SDL window events into InputEvents for Input. The window code calls HandleEvent for every
// event it polls, before the frame runs.

union SDL_Event;

class SdlInput {
public:
    // True when the event was input (it has been posted to Input).
    static bool HandleEvent(const SDL_Event& event);
    // Size of the window in SDL's units when it differs from the drawable's pixels (high-DPI screens).
    static void SetWindowSize(int width, int height);
};

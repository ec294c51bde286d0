#pragma once
// What the runners ask of a recording or a replay around each engine frame; without one they run live.

#include "platform/replay/SessionTape.h"

class Engine;

class FrameFeed {
public:
    virtual ~FrameFeed() = default;
    // Before the frame: the frame time and screen it runs with. A recording keeps `live`; a replay gives
    // the recorded ones.
    virtual SessionTape::Frame Begin(SessionTape::Frame live) = 0;
    // After the frame. False ends the session: a replay at its end, or off its recording.
    virtual bool End(Engine& engine) = 0;
    // A replay has played every recorded frame.
    virtual bool exhausted() const = 0;
    // The frame begun last is the last one the feed will give (a replay's last recorded frame).
    virtual bool lastFrame() const { return false; }

    // The screen a frame runs with, for input, every camera and every canvas, as a window sets them.
    static void ApplyScreen(Engine& engine, glm::ivec2 screen);
};

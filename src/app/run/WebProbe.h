#pragma once
// What the browser tests read of the running game, as one JSON text: the level, the UI's visible
// texts, where its buttons are, how full the boxes are, and the move the bot would make next. Points are
// the page's CSS pixels from the canvas's top left, the units puppeteer's touches use. Web build only.

#include <string>

#include "platform/loop/Engine.h"

class WebProbe {
public:
    static std::string State();
    // The main thread's time for one frame of the game (input, physics, routines, tweens and the frame's
    // drawing commands; not the browser's rasterising of them) and where it went, kept for the benchmark.
    static void FrameTook(double milliseconds, const Engine::FrameSplit& split);
    // Over the frames of play since the last reset (frames whose game time stood still are only counted,
    // as "stillFrames"), in milliseconds: {"frames", "median", "p99", "max"} of the whole frame, the same of
    // each part ("input", "fixedSteps", "update", "render") and of the frame without its input ("game": the
    // bot's choosing left out, as the native benchmark leaves it), each with its "mean", and "steps": how
    // many frames took 0, 1, 2, … fixed steps.
    static std::string FrameStats(bool reset);
};

#pragma once
// What the browser tests read of the running game, as one JSON text: the level, the UI's visible
// texts, where its buttons are, how full the boxes are, and the move the bot would make next. Points are
// the page's CSS pixels from the canvas's top left, the units puppeteer's touches use. Web build only.

#include <string>

class WebProbe {
public:
    static std::string State();
    // The main thread's time for one frame of the game (input, physics, routines, tweens and the frame's
    // drawing commands; not the browser's rasterising of them), kept for the benchmark page.
    static void FrameTook(double milliseconds);
    // {"frames", "median", "p99", "max"} in milliseconds over the frames since the last reset.
    static std::string FrameStats(bool reset);
};

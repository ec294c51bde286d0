#pragma once
// What the browser tests read of the running game, as one JSON text: the level, the UI's visible
// texts, where its buttons are, how full the boxes are, and the move the bot would make next. Points are
// the page's CSS pixels from the canvas's top left, the units puppeteer's touches use. Web build only.

#include <string>

class WebProbe {
public:
    static std::string State();
};

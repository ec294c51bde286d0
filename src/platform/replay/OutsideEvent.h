#pragma once
// Something another thread handed the main loop (an HTTP result, an advertising callback), described so
// that a recording can keep it and a replay can hand it over again at the same point of the same frame.

#include <cstdint>
#include <string>

struct OutsideEvent {
    // Which source: "http".
    std::string channel;
    // Which of the channel's requests it answers, counted from 0 in the order the game made them.
    uint32_t ticket = 0;
    // Its place among the work the main-thread queue ran in that frame.
    uint32_t position = 0;
    // Everything the main loop learns from it, in the channel's own encoding.
    std::string payload;

    bool operator==(const OutsideEvent&) const = default;
};

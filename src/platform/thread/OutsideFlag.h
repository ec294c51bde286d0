#pragma once
// A flag another thread raises for the main loop to take up, such as the save writer's "a write failed".
//
// When another thread gets round to raising it is not the game's to decide, so while a session is recorded
// or replayed (platform/replay/SessionTape.h) the tape decides what a take finds: a recording keeps the
// frames whose take found the flag raised, and a replay finds it raised at those frames and at no other,
// whatever its own threads do.
//
// Raise and Clear from any thread; Take on the main loop.

#include <atomic>
#include <string>

class OutsideFlag {
public:
    // `channel` names the flag in a recording.
    explicit OutsideFlag(std::string channel) : channel_(std::move(channel)) {}
    OutsideFlag(const OutsideFlag&) = delete;
    OutsideFlag& operator=(const OutsideFlag&) = delete;

    void Raise() { raised_.store(true, std::memory_order_release); }
    void Clear() { raised_.store(false, std::memory_order_release); }
    // Whether it was raised since the last take; raises in between count as one.
    bool Take();

private:
    const std::string channel_;
    std::atomic<bool> raised_{false};
};

#pragma once
// Work posted from any thread, run on the main loop once per frame, oldest first.
// Posting never blocks for longer than a short critical section; the loop runs the work outside it.
//
// Work that brings the game something from outside (another thread's result) is posted as an outside
// event: its payload says all the main loop learns from it, and `deliver` turns the payload into the
// game's change. A session tape (platform/replay/SessionTape.h) records each one as it runs, and in a
// replay hands the recorded ones over at the same positions instead.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/replay/OutsideEvent.h"

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    void PostOutside(OutsideEvent event, std::function<void(const std::string& payload)> deliver);
    // Runs everything posted before this call; work posted while it runs waits for the next frame.
    void RunPending();
    size_t PendingCount() const;

private:
    struct Item {
        std::function<void()> work;
        // Outside events get their position among the frame's work.
        std::function<void(uint32_t position)> outside;
    };
    mutable std::mutex mutex_;
    std::vector<Item> pending_;
    std::vector<Item> running_;
};

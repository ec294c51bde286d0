#pragma once
// Work posted from any thread, run on the main loop once per frame, oldest first.
// Posting never blocks for longer than a short critical section; the loop runs the work outside it.

#include <functional>
#include <mutex>
#include <vector>

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs everything posted before this call; work posted while it runs waits for the next frame.
    void RunPending();
    size_t PendingCount() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

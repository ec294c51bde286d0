#include "platform/thread/MainThreadQueue.h"

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    // Cleared before the swap too: if a piece of work threw last time, what already ran must not go
    // back into the queue and run again. The two vectors trade buffers, so steady posting allocates nothing.
    running_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.swap(pending_);
    }
    for (auto& work : running_)
        if (work) work();
    running_.clear();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

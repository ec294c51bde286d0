#include "platform/thread/MainThreadQueue.h"

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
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

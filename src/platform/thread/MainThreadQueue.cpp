#include "platform/thread/MainThreadQueue.h"

#include "platform/replay/SessionTape.h"

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({std::move(work), nullptr});
}

void MainThreadQueue::PostOutside(OutsideEvent event,
                                  std::function<void(const std::string& payload)> deliver) {
    auto run = [event = std::move(event), deliver = std::move(deliver)](uint32_t position) {
        if (SessionTape* tape = SessionTape::Current()) {
            OutsideEvent heard = event;
            heard.position = position;
            tape->Heard(heard);
        }
        if (deliver) deliver(event.payload);
    };
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({nullptr, std::move(run)});
}

void MainThreadQueue::RunPending() {
    // Cleared before the swap too: if a piece of work threw last time, what already ran must not go
    // back into the queue and run again. The two vectors trade buffers, so steady posting allocates nothing.
    running_.clear();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_.swap(pending_);
    }
    // A replay's recorded outside events go in where they ran when the session was recorded.
    std::vector<SessionTape::Delivery> recorded;
    if (SessionTape* tape = SessionTape::Current(); tape && tape->replaying())
        recorded = tape->TakeDeliveries();
    size_t next = 0;
    uint32_t position = 0;
    const auto deliverDue = [&] {
        while (next < recorded.size() && recorded[next].position <= position) {
            recorded[next++].run();
            ++position;
        }
    };
    for (Item& item : running_) {
        deliverDue();
        if (item.outside)
            item.outside(position);
        else if (item.work)
            item.work();
        ++position;
    }
    while (next < recorded.size()) recorded[next++].run();
    running_.clear();
}

size_t MainThreadQueue::PendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.size();
}

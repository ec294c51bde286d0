#include "platform/thread/WorkerQueue.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The side-by-side threads: a few, and never all of a small machine's cores, as the main loop and the
// graphics driver's own threads need theirs.
constexpr unsigned kMostSideBySide = 4;

class Worker {
public:
    static Worker& Get() {
        static Worker& worker = Made<Get>(1);
        return worker;
    }
    static Worker& SideBySide() {
        static Worker& workers =
            Made<SideBySide>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, kMostSideBySide));
        return workers;
    }

    void Run(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            // One more thread while jobs wait for one and there is room for it.
            if (threads_.size() < most_ && jobs_.size() > idle_)
                threads_.push_back(std::make_unique<std::thread>([this] { Work(); }));
        }
        wake_.notify_one();
    }

    ~Worker() {
        {
            const std::lock_guard lock(mutex_);
            jobs_.clear();
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            if (t->joinable()) t->join();
    }

private:
    explicit Worker(size_t most) : most_(most) {}

    // The worker behind `get`, made once. Only the forking thread lives on in a child: the lock must
    // not be held by a thread that is not there, and the child makes threads of its own for what it
    // hands over.
    template <Worker& (*get)()>
    static Worker& Made(size_t most) {
        static Worker worker(most);
        pthread_atfork([] { get().mutex_.lock(); }, [] { get().mutex_.unlock(); }, [] { get().AfterFork(); });
        return worker;
    }

    void AfterFork() {
        // Those threads do not exist here; their objects cannot be joined.
        for (auto& t : threads_) (void)t.release();
        threads_.clear();
        idle_ = 0;
        jobs_.clear();
        mutex_.unlock();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t most_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    size_t idle_ = 0;
    bool stop_ = false;
    std::vector<std::unique_ptr<std::thread>> threads_;
};

}  // namespace

void WorkerQueue::Run(std::function<void()> job) {
    Worker::Get().Run(std::move(job));
}

void WorkerQueue::RunSideBySide(std::function<void()> job) {
    Worker::SideBySide().Run(std::move(job));
}

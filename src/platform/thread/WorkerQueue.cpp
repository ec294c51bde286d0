#include "platform/thread/WorkerQueue.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

class Worker {
public:
    static Worker& Get() {
        static Worker worker;
        return worker;
    }

    void Run(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
            if (!thread_) thread_ = std::make_unique<std::thread>([this] { Work(); });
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
        if (thread_ && thread_->joinable()) thread_->join();
    }

private:
    Worker() {
        // Only the forking thread lives on in a child: the lock must not be held by a thread that is
        // not there, and the child makes a thread of its own for what it hands over.
        pthread_atfork([] { Get().mutex_.lock(); }, [] { Get().mutex_.unlock(); }, [] { Get().AfterFork(); });
    }

    void AfterFork() {
        (void)thread_.release();  // that thread does not exist here; its object cannot be joined
        jobs_.clear();
        mutex_.unlock();
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::unique_ptr<std::thread> thread_;
};

}  // namespace

void WorkerQueue::Run(std::function<void()> job) {
    Worker::Get().Run(std::move(job));
}

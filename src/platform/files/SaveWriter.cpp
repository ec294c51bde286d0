#include "platform/files/SaveWriter.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/files/DataFolder.h"

namespace {

struct Job {
    std::vector<uint8_t> bytes;
    SaveWriter::Done done;
};

class Writer {
public:
    static Writer& Get() {
        static Writer writer;
        return writer;
    }

    void Post(const std::string& path, std::vector<uint8_t> bytes, SaveWriter::Done done) {
        {
            const std::lock_guard lock(mutex_);
            auto [it, fresh] = pending_.try_emplace(path);
            // A snapshot still waiting is out of date: the newest replaces it in its place in line.
            it->second = Job{std::move(bytes), std::move(done)};
            if (fresh) order_.push_back(path);
            if (!thread_) {
                thread_ = std::make_unique<std::thread>([this] { Run(); });
                threadId_ = thread_->get_id();
            }
        }
        wake_->notify_one();
    }

    void Wait(const std::string* path) {
        if (std::this_thread::get_id() == threadId_) return;  // a Done callback must not wait on itself
        std::unique_lock lock(mutex_);
        idle_->wait(lock, [&] {
            if (path) return pending_.count(*path) == 0 && writing_ != *path;
            return order_.empty() && writing_.empty();
        });
    }

    long finished() {
        const std::lock_guard lock(mutex_);
        return finished_;
    }

    ~Writer() {
        // At exit: everything posted is written before the process goes.
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_->notify_all();
        if (thread_ && thread_->joinable()) thread_->join();
    }

private:
    Writer() {
        // Only the forking thread lives on in a child: the child must not wait for a writer thread
        // it does not have, nor find the lock held by one.
        pthread_atfork([] { Get().mutex_.lock(); }, [] { Get().mutex_.unlock(); }, [] { Get().AfterFork(); });
    }

    void AfterFork() {
        (void)thread_.release();  // that thread does not exist here; its object cannot be joined
        threadId_ = std::thread::id();
        // The parent's writer may have been waiting on a condition: in the child that waiter is a ghost that
        // would swallow the new thread's wake-up, so the child starts with conditions nobody waits on.
        (void)wake_.release();
        (void)idle_.release();
        wake_ = std::make_unique<std::condition_variable>();
        idle_ = std::make_unique<std::condition_variable>();
        pending_.clear();
        order_.clear();
        writing_.clear();
        mutex_.unlock();
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_->wait(lock, [&] { return stop_ || !order_.empty(); });
            if (order_.empty()) return;
            const std::string path = std::move(order_.front());
            order_.pop_front();
            auto it = pending_.find(path);
            Job job = std::move(it->second);
            pending_.erase(it);
            writing_ = path;
            lock.unlock();
            const bool ok = DataFolder::WriteAtomicToPath(path, job.bytes);
            if (job.done) job.done(ok);
            lock.lock();
            writing_.clear();
            ++finished_;
            idle_->notify_all();
        }
    }

    std::mutex mutex_;
    std::unique_ptr<std::condition_variable> wake_ = std::make_unique<std::condition_variable>();
    std::unique_ptr<std::condition_variable> idle_ = std::make_unique<std::condition_variable>();
    std::deque<std::string> order_;
    std::unordered_map<std::string, Job> pending_;
    std::string writing_;
    bool stop_ = false;
    long finished_ = 0;
    std::unique_ptr<std::thread> thread_;
    std::atomic<std::thread::id> threadId_{};
};

}  // namespace

void SaveWriter::Post(const std::string& path, std::vector<uint8_t> bytes, Done done) {
    Writer::Get().Post(path, std::move(bytes), std::move(done));
}

void SaveWriter::Wait() {
    Writer::Get().Wait(nullptr);
}

void SaveWriter::WaitFor(const std::string& path) {
    Writer::Get().Wait(&path);
}

long SaveWriter::writesFinished() {
    return Writer::Get().finished();
}

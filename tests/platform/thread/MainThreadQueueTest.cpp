/*
 * Posts work to the queue from several threads and from work that is already running, and checks
 * that each job runs once, in its poster's order. Two tests drain a bare queue with RunPending;
 * the other goes through Engine::Frame, which drains the engine's own queue.
 */
#include "platform/thread/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "support/EngineTest.h"

TEST(MainThreadQueue, PostsFromManyThreadsRunOnceInEachThreadsOrder) {
    constexpr int kThreads = 4, kPosts = 5000;
    MainThreadQueue queue;
    std::vector<std::pair<int, int>> ran;  // main thread only
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) queue.Post([&ran, t, i] { ran.emplace_back(t, i); });
            ++finished;
        });
    // Drain while they post, as the loop would.
    while (finished.load() < kThreads) queue.RunPending();
    for (auto& th : threads) th.join();
    // A thread counts as finished after its last post, which may come after the loop's last drain;
    // this run picks up the rest.
    queue.RunPending();

    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPosts));
    std::vector<int> next(kThreads, 0);
    for (auto [t, i] : ran) {
        // Threads may interleave freely, but each one's numbers must come as 0, 1, 2 and so on.
        ASSERT_EQ(i, next[t]) << "thread " << t << " out of order or repeated";
        ++next[t];
    }
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingRunsOnTheNextFrame) {
    Engine engine;
    std::vector<int> order;
    engine.mainThread().Post([&] {
        order.push_back(1);
        // Posted during a drain, so it waits for the next one; work that keeps posting itself
        // cannot hold up a frame.
        engine.mainThread().Post([&] { order.push_back(3); });
    });
    engine.mainThread().Post([&] { order.push_back(2); });
    engine.Frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(engine.mainThread().PendingCount(), 1u);
    engine.Frame(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, WorkThatThrowsDoesNotMakeOthersRunTwice) {
    MainThreadQueue queue;
    int a = 0, c = 0;
    queue.Post([&] { ++a; });
    queue.Post([] { throw std::runtime_error("boom"); });
    // The exception passes through to the caller. The job that ran before it must not be run again
    // by the later drains.
    EXPECT_THROW(queue.RunPending(), std::runtime_error);
    queue.Post([&] { ++c; });
    queue.RunPending();
    queue.RunPending();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
}

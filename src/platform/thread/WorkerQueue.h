#pragma once
// Jobs run in the order they were handed over, one at a time, on one background thread; in the
// browser, which has no threads, each job runs at once inside Run. A job must not touch scene objects.
// At exit the job under way finishes and the ones not begun are dropped. A forked child starts with
// no jobs and a thread of its own.

#include <functional>

class WorkerQueue {
public:
    static void Run(std::function<void()> job);
};

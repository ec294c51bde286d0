#pragma once
// Jobs run in the order they were handed over, one at a time, on one background thread; in the
// browser, which has no threads, each job runs at once inside Run. A job must not touch scene objects.
// At exit the job under way finishes and the ones not begun are dropped. A forked child starts with
// no jobs and a thread of its own.
//
// RunSideBySide's jobs may run in any order and at the same time, on a few threads of their own (in
// the browser, at once): pure work a frame would otherwise wait for, such as painting pictures. Nothing
// waits for such a job by its place in the line: whoever needs its result first makes it, if no thread
// has begun it (see Texture's pictures painted later).

#include <functional>

class WorkerQueue {
public:
    static void Run(std::function<void()> job);
    static void RunSideBySide(std::function<void()> job);
};

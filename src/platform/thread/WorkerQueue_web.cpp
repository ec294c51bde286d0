// WorkerQueue in the browser: no threads, so a job runs at once, on the caller's turn of the page's
// event loop.
#include "platform/thread/WorkerQueue.h"

void WorkerQueue::Run(std::function<void()> job) {
    if (job) job();
}

void WorkerQueue::RunSideBySide(std::function<void()> job) {
    if (job) job();
}

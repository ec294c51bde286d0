/*
 * Links coroutine suspension to the scheduler's entry for the running routine. The wait awaitables
 * record in that entry which handle to resume and on what condition, then leave the resuming to
 * others. Awaiting a Routine skips the entry: control passes straight to the child and returns
 * through its continuation.
 */
#include "platform/routine/Routine.h"

#include <cassert>

#include "platform/routine/RoutineScheduler.h"
#include "platform/time/Time.h"

using detail::RoutineEntry;

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // Without a continuation this is the outermost routine, so its entry is done and the no-op
    // handle returns control to whoever resumed it.
    if (h.promise().continuation) return h.promise().continuation;
    if (RoutineEntry* entry = RoutineScheduler::Current()) entry->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    // Must be set before the child runs, since the child's final suspend reads it.
    handle_.promise().continuation = parent;
    return handle_;
}

void Routine::await_resume() {
    // An exception kept in the child's promise surfaces in the parent, at its co_await.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

static RoutineEntry& CurrentEntry() {
    RoutineEntry* entry = RoutineScheduler::Current();
    assert(entry && "Routine awaitables only work inside a routine started with StartRoutine");
    return *entry;
}

void Wait::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry& e = CurrentEntry();
    e.resumePoint = h;
    e.wait = RoutineEntry::WaitKind::Scaled;
    e.resumeAt = Time::timeAsDouble + seconds;
    e.suspendFrame = Time::frameCount;
}

void WaitRealtime::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry& e = CurrentEntry();
    e.resumePoint = h;
    e.wait = RoutineEntry::WaitKind::Realtime;
    e.resumeAt = Time::unscaledTimeAsDouble + seconds;
    e.suspendFrame = Time::frameCount;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry& e = CurrentEntry();
    e.resumePoint = h;
    e.wait = RoutineEntry::WaitKind::NextFrame;
    e.suspendFrame = Time::frameCount;
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry& e = CurrentEntry();
    e.resumePoint = h;
    e.wait = RoutineEntry::WaitKind::Until;
    e.predicate = std::move(predicate);
    e.suspendFrame = Time::frameCount;
}

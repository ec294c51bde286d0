#pragma once
// Runs the timed routines of every component, once per frame after the Update pass.

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/routine/Routine.h"

class Component;
class StateHasher;

namespace detail {
struct RoutineEntry {
    enum class WaitKind { None, Scaled, Realtime, NextFrame, Until };
    Ref<Component> owner;
    const Component* ownerId = nullptr;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    int suspendFrame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};
}  // namespace detail

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    void Start(Component& owner, std::string name, Routine routine);
    void Stop(const Component& owner, const std::string& name);
    void StopAll(const Component& owner);
    bool IsRunning(const Component& owner, const std::string& name) const;
    int Count() const;
    // Every live routine in start order: its owner's object name, its name, what it waits for and
    // until when.
    void Hash(StateHasher& into) const;

    void Tick();
    void Clear();

    // The entry whose coroutine is executing now; awaitables register their wait on it.
    static detail::RoutineEntry* Current();

private:
    void Resume(detail::RoutineEntry& entry, std::coroutine_handle<> point);
    void Finish(detail::RoutineEntry& entry);
    void Compact();

    std::vector<std::unique_ptr<detail::RoutineEntry>> entries_;
    bool ticking_ = false;
};

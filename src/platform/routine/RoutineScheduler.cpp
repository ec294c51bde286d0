/*
 * Runs timed routines as entries that each own a root coroutine. Start runs a new one up to its
 * first wait and Tick resumes those whose wait is over; both go through Resume, which publishes
 * the entry in tCurrent so that the next wait can be registered on it. Finish ends an entry and
 * destroys its frame, and Compact drops finished entries from the list. An entry that is executing
 * cannot be destroyed, so a stop is only noted until its coroutine gives control back.
 */
#include "platform/routine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/log/Debug.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/Time.h"

using detail::RoutineEntry;

namespace {
thread_local RoutineEntry* tCurrent = nullptr;
// Accumulated scaled time is a sum of float frame times; a wait of 2 s must not miss the frame that
// lands on 2 s by a rounding error.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RoutineEntry* RoutineScheduler::Current() {
    return tCurrent;
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_) {
        // Destroying the root frame also destroys a nested Routine it holds, through that
        // Routine's destructor.
        if (e->root) e->root.destroy();
        e->root = {};
    }
    entries_.clear();
}

void RoutineScheduler::Start(Component& owner, std::string name, Routine routine) {
    if (!routine.valid()) return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->owner = Ref<Component>(&owner);
    entry->ownerId = &owner;
    entry->name = std::move(name);
    entry->root = routine.Release();
    // The heap entry keeps its address when the vector grows, so this reference holds even if the
    // routine starts others.
    RoutineEntry& e = *entry;
    entries_.push_back(std::move(entry));
    Resume(e, e.root);
}

void RoutineScheduler::Resume(RoutineEntry& e, std::coroutine_handle<> point) {
    // A routine may start another while it runs, so calls nest and the outer entry must be put
    // back afterwards.
    RoutineEntry* previous = tCurrent;
    tCurrent = &e;
    // Reset before resuming: if no awaitable registers a new wait, it is still None below and the
    // entry is finished.
    e.wait = RoutineEntry::WaitKind::None;
    e.predicate = nullptr;
    e.running = true;
    point.resume();
    e.running = false;
    tCurrent = previous;
    if (e.root && e.root.promise().error) {
        try {
            std::rethrow_exception(e.root.promise().error);
        } catch (const std::exception& ex) {
            Debug::LogError(std::string("Routine ") + e.name + " failed: " + ex.what());
        } catch (...) {
            Debug::LogError("Routine " + e.name + " failed");
        }
        e.done = true;
    }
    if (e.done || e.stopRequested || e.wait == RoutineEntry::WaitKind::None) Finish(e);
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    // Destroying a coroutine that is not suspended is undefined behaviour; Resume calls Finish
    // again once control comes back.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    if (e.root) e.root.destroy();
    e.root = {};
    e.done = true;
}

void RoutineScheduler::Stop(const Component& owner, const std::string& name) {
    for (auto& e : entries_)
        if (!e->done && e->ownerId == &owner && e->name == name) Finish(*e);
    // Tick walks entries_ by index up to a fixed count, so erasing has to wait until its pass
    // ends.
    if (!ticking_) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (!e->done && e->ownerId == &owner) Finish(*e);
    if (!ticking_) Compact();
}

bool RoutineScheduler::IsRunning(const Component& owner, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return !e->done && !e->stopRequested && e->ownerId == &owner && e->name == name;
    });
}

int RoutineScheduler::Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const auto& e) { return !e->done && !e->stopRequested; }));
}

void RoutineScheduler::Tick() {
    ticking_ = true;
    // Routines started during this pass were run up to their first wait already and wait for a later frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.done) continue;
        Component* owner = e.owner.get();
        // An inactive owner ends the routine for good rather than pausing it.
        if (!owner || !owner->gameObject->activeInHierarchy()) {
            Finish(e);
            continue;
        }
        bool ready = false;
        switch (e.wait) {
            case RoutineEntry::WaitKind::Scaled:
                // With resumeAt 12, a clock at 11.9999995 counts as due; the frame check holds
                // even a zero wait back to a later frame.
                ready = Time::frameCount > e.suspendFrame && Time::timeAsDouble + kTimeEpsilon >= e.resumeAt;
                break;
            case RoutineEntry::WaitKind::Realtime:
                ready = Time::frameCount > e.suspendFrame &&
                        Time::unscaledTimeAsDouble + kTimeEpsilon >= e.resumeAt;
                break;
            case RoutineEntry::WaitKind::NextFrame:
                ready = Time::frameCount > e.suspendFrame;
                break;
            case RoutineEntry::WaitKind::Until:
                ready = Time::frameCount > e.suspendFrame && (!e.predicate || e.predicate());
                break;
            case RoutineEntry::WaitKind::None:
                ready = false;
                break;
        }
        // The predicate may have stopped this very routine, which leaves resumePoint in a
        // destroyed frame.
        if (ready && !e.done) Resume(e, e.resumePoint);
    }
    ticking_ = false;
    Compact();
}

void RoutineScheduler::Compact() {
    std::erase_if(entries_, [](const auto& e) {
        if (e->done && !e->running) {
            if (e->root) e->root.destroy();
            return true;
        }
        return false;
    });
}

void RoutineScheduler::Hash(StateHasher& into) const {
    for (const auto& e : entries_) {
        const Component* owner = e->owner.get();
        if (e->done || !owner) continue;
        into.Add(owner->gameObject ? owner->gameObject->name : owner->name);
        into.Add(e->name);
        into.Add(e->wait);
        into.Add(e->resumeAt);
        into.Add(e->suspendFrame);
    }
}

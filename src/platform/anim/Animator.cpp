/*
 * Steps one current state through its sorted events. Play resets the clock and the event index,
 * and Update advances the clock and fires what has come due. Actions run inside Update and may
 * call back into the animator, so it checks its state again after each one.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"

void Animator::AddState(const std::string& stateName, float length, std::vector<AnimationEvent> events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    for (State& s : states_)
        if (s.name == stateName) {
            s.length = length;
            s.events = std::move(events);
            return;
        }
    states_.push_back(State{stateName, length, std::move(events)});
}

bool Animator::HasState(const std::string& stateName) const {
    return Find(stateName) != nullptr;
}

const Animator::State* Animator::Find(const std::string& stateName) const {
    for (const State& s : states_)
        if (s.name == stateName) return &s;
    return nullptr;
}

void Animator::Play(const std::string& stateName) {
    currentState = stateName;
    time_ = 0;
    nextEvent_ = 0;
    ++generation_;
    playing_ = Find(stateName) != nullptr;
}

void Animator::Update() {
    if (!playing_) return;
    const State* state = Find(currentState);
    if (!state) {
        playing_ = false;
        return;
    }
    time_ += Time::deltaTime;
    const unsigned generation = generation_;
    // A long frame can fire several events: going from 0.3 to 0.6 fires those at 0.4 and 0.5.
    while (nextEvent_ < state->events.size() && state->events[nextEvent_].time <= time_) {
        // Copied: the action may add states, which moves the list.
        const std::function<void()> action = state->events[nextEvent_].action;
        // Advanced before the action runs: if the action calls Play, a later increment would skip
        // the new state's first event.
        ++nextEvent_;
        if (action) action();
        // The event may have started another state, or taken this object out of the scene.
        if (generation != generation_ || !playing_ || !isActiveAndEnabled()) return;
        state = Find(currentState);
        if (!state) return;
    }
    if (time_ >= state->length && nextEvent_ >= state->events.size()) playing_ = false;
}

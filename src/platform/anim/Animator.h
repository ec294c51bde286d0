#pragma once
// Plays the named states of an authored animation. A state has a length and events at set times; playing
// a state starts it from its beginning and fires each event once, in time order, as scaled game time
// passes it. A state that was never added is still remembered as the current one (it just does nothing).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

struct AnimationEvent {
    float time = 0;
    std::function<void()> action;
};

class Animator : public Component {
public:
    // Events may come in any order; they fire sorted by time (ties in the order given).
    void AddState(const std::string& stateName, float length, std::vector<AnimationEvent> events = {});
    bool HasState(const std::string& stateName) const;

    void Play(const std::string& stateName);
    std::string currentState;
    bool isPlaying() const { return playing_; }
    float stateTime() const { return time_; }

    void Update() override;
    // Leaving the scene stops the state; it does not resume when the object comes back.
    void OnDisable() override { playing_ = false; }

private:
    struct State {
        std::string name;
        float length = 0;
        std::vector<AnimationEvent> events;
    };
    const State* Find(const std::string& stateName) const;

    std::vector<State> states_;
    bool playing_ = false;
    float time_ = 0;
    size_t nextEvent_ = 0;
    // Bumped by Play, so an event that starts another state ends the old one's pass.
    unsigned generation_ = 0;
};

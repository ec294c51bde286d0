#pragma once
// The main loop. One frame: input → fixed physics steps → Update → routines → tweens → LateUpdate →
// main-thread queue → scene loads → end-of-frame destruction → render.
// One Engine is current at a time; the platform's static facades (tweens, routines, Destroy) use it.
// A new Engine starts the platform's process-wide state afresh (Context::Reset).

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/thread/MainThreadQueue.h"
#include "platform/tween/Tween.h"

class SceneManager;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    World& world() { return world_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    // Advances one frame that covers `unscaledDelta` seconds of real time.
    void Frame(float unscaledDelta);
    // Runs frames of `frameTime` until `seconds` of scaled game time have passed or Quit was asked.
    void RunFor(double seconds, float frameTime = 1.0f / 60.0f);
    void RunFrames(int frames, float frameTime = 1.0f / 60.0f);

    using FixedStepHandler = std::function<void(float)>;
    int AddFixedStepHandler(FixedStepHandler handler);
    void RemoveFixedStepHandler(int id);
    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // A platform facility made on first use (the physics world), keyed by an address its own code owns.
    // Facilities go after the scene's objects, so those may still reach them while they are destroyed.
    struct Facility {
        virtual ~Facility() = default;
    };
    Facility* facility(const void* key) const;
    void SetFacility(const void* key, std::unique_ptr<Facility> value);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // More fixed steps than this in one frame are dropped, so a long stall does not spiral.
    static constexpr int kMaxFixedStepsPerFrame = 10;

private:
    World world_;
    std::unique_ptr<SceneManager> scenes_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    MainThreadQueue mainThread_;
    std::vector<std::pair<int, FixedStepHandler>> fixedHandlers_;
    int nextHandlerId_ = 1;
    double fixedAccumulator_ = 0;
    std::function<void()> inputHook_;
    std::function<void()> renderHook_;
    bool quitRequested_ = false;
    std::vector<std::pair<const void*, std::unique_ptr<Facility>>> facilities_;
};

// Free functions over the current engine, for components that hold no engine reference. Destroy ends a
// game object (with its children) or a component at the end of this frame, or after `delay` seconds of
// scaled time; Application::Quit asks the loop to stop once the current frame is done.
void Destroy(Object* target, float delay = 0);

struct Application {
    static void Quit();
};

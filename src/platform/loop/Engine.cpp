#include "platform/loop/Engine.h"

#include <cassert>
#include <cmath>
#include <vector>

#include "platform/core/SceneManager.h"
#include "platform/files/SaveWriter.h"
#include "platform/loop/Context.h"
#include "platform/time/Time.h"

namespace {
Engine* gCurrent = nullptr;
// Every live engine, newest last; the newest is current. Tests end engines in any order.
std::vector<Engine*>& Live() {
    static std::vector<Engine*> live;
    return live;
}
}  // namespace

Engine::Engine() : scenes_(std::make_unique<SceneManager>(*this)) {
    Context::Reset();
    Live().push_back(this);
    gCurrent = this;
}

Engine::~Engine() {
    // What goes with this engine reaches its own facilities, also while a newer engine lives: a collider
    // leaves this engine's physics world, not the current one's (which would keep it after it is freed).
    gCurrent = this;
    // Components' OnDestroy may still stop routines or kill tweens, so the world goes first.
    world_.DestroyAll();
    // What the game saved on its way out is on disk before the engine is gone.
    SaveWriter::Wait();
    // Newest first: a later facility may use an earlier one while it goes.
    while (!facilities_.empty()) facilities_.pop_back();
    routines_.Clear();
    tweens_.Clear();
    std::erase(Live(), this);
    gCurrent = Live().empty() ? nullptr : Live().back();
}

Engine& Engine::Current() {
    assert(gCurrent && "No Engine exists; create one before using scene objects, routines or tweens");
    return *gCurrent;
}

Engine* Engine::CurrentOrNull() {
    return gCurrent;
}

int Engine::AddFixedStepHandler(FixedStepHandler handler) {
    fixedHandlers_.emplace_back(nextHandlerId_, std::move(handler));
    return nextHandlerId_++;
}

void Engine::RemoveFixedStepHandler(int id) {
    std::erase_if(fixedHandlers_, [id](const auto& h) { return h.first == id; });
}

Engine::Facility* Engine::facility(const void* key) const {
    for (const auto& [k, f] : facilities_)
        if (k == key) return f.get();
    return nullptr;
}

void Engine::SetFacility(const void* key, std::unique_ptr<Facility> value) {
    assert(!facility(key) && "A facility of this kind already exists on this engine");
    facilities_.emplace_back(key, std::move(value));
}

void Engine::Frame(float unscaledDelta) {
    Time::frameCount++;
    Time::unscaledDeltaTime = unscaledDelta;
    Time::unscaledTimeAsDouble += unscaledDelta;
    const float scaled = unscaledDelta * Time::timeScale;
    Time::deltaTime = scaled;
    Time::timeAsDouble += scaled;
    Time::time = static_cast<float>(Time::timeAsDouble);

    if (inputHook_) inputHook_();

    fixedAccumulator_ += scaled;
    int steps = 0;
    const double fixed = Time::fixedDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= fixed && steps < kMaxFixedStepsPerFrame) {
        Time::deltaTime = Time::fixedDeltaTime;
        for (size_t i = 0; i < fixedHandlers_.size(); ++i) fixedHandlers_[i].second(Time::fixedDeltaTime);
        fixedAccumulator_ -= fixed;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame && fixedAccumulator_ >= fixed)
        fixedAccumulator_ = std::fmod(fixedAccumulator_, fixed);
    Time::deltaTime = scaled;

    world_.UpdatePass();
    routines_.Tick();
    tweens_.Update(scaled, unscaledDelta);
    world_.LateUpdatePass();
    mainThread_.RunPending();
    scenes_->ProcessPending();
    world_.DestroyPass();
    if (renderHook_) renderHook_();
}

void Engine::RunFor(double seconds, float frameTime) {
    const double end = Time::timeAsDouble + seconds;
    int guard = 0;
    while (Time::timeAsDouble + 1e-9 < end && !quitRequested_) {
        Frame(frameTime);
        // With the time scale at 0 game time never advances; give up after a long stretch of real frames.
        if (Time::timeScale <= 0 && ++guard > 100000) break;
    }
}

void Engine::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Frame(frameTime);
}

void Destroy(Object* target, float delay) {
    Engine::Current().world().Destroy(target, delay);
}

void Application::Quit() {
    if (Engine* e = Engine::CurrentOrNull()) e->Quit();
}

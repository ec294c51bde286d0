/*
 * Applies the enabled flag through the World and hands timed routines to the engine, keyed by
 * component and name. Stopping or querying a routine works without a current engine, while
 * starting one needs it.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/loop/Engine.h"

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // While the object is inactive or the component not yet awoken, only the flag changes;
    // GameObject reads it when it activates the component.
    if (!gameObject || !gameObject->activeInHierarchy() || !awoken_) return;
    World& world = gameObject->world();
    if (value)
        world.Enable(*this);
    else
        world.Disable(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject && gameObject->activeInHierarchy();
}

void Component::StartRoutine(const std::string& routineName, Routine routine) {
    // A routine refused here is dropped, not kept for the next activation.
    if (!gameObject->activeInHierarchy() || destroyRequested()) return;
    Engine::Current().routines().Start(*this, routineName, std::move(routine));
}

void Component::StopRoutine(const std::string& routineName) {
    if (Engine* engine = Engine::CurrentOrNull()) engine->routines().Stop(*this, routineName);
}

void Component::StopAllRoutines() {
    if (Engine* engine = Engine::CurrentOrNull()) engine->routines().StopAll(*this);
}

bool Component::IsRoutineRunning(const std::string& routineName) const {
    Engine* engine = Engine::CurrentOrNull();
    return engine && engine->routines().IsRunning(*this, routineName);
}

#pragma once
// Base of every behaviour attached to a GameObject. The main loop calls the lifecycle hooks:
// Awake once when first active, OnEnable/OnDisable with the active state, Start before the first
// Update, Update and LateUpdate each frame, OnDestroy when destroyed (only if it was awoken).

#include <cstdint>
#include <string>

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Timed routines belong to this component and stop when its object is deactivated or destroyed.
    void StartRoutine(const std::string& routineName, Routine routine);
    void StopRoutine(const std::string& routineName);
    void StopAllRoutines();
    bool IsRoutineRunning(const std::string& routineName) const;

    // Whether Update/LateUpdate are worth calling; components that never tick can say false to
    // stay out of the per-frame pass. Start belongs to that pass, so such a component gets no Start.
    virtual bool WantsUpdate() const { return true; }

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    uint64_t serial_ = 0;        // order of adding, for the world's lists by type
};

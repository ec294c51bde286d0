#pragma once
// A body that the physics world moves. Its fields may be changed at any time; the world picks the
// change up before the next step or the next call on this body. While the object is inactive the
// body is out of the world and keeps its velocity for when it comes back.

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

enum class ForceMode {
    Force,           // mass × length / s², applied over the next step
    Acceleration,    // length / s², applied over the next step, mass ignored
    Impulse,         // Δv = J / m at once
    VelocityChange,  // Δv = J at once, mass ignored
};

struct RigidbodyConstraints {
    enum : unsigned {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;  // linear: v shrinks by 1 / (1 + drag × dt) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    // A kinematic body follows its transform and pushes dynamic bodies; switching keeps it where the
    // transform is and starts it at rest.
    bool isKinematic = false;
    unsigned constraints = RigidbodyConstraints::None;

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 value);
    glm::vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(glm::vec3 value);

    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddImpulse(glm::vec3 impulse) { AddForce(impulse, ForceMode::Impulse); }
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void* body_ = nullptr;  // the world's record while registered
    glm::vec3 parkedVelocity_{0.0f};
    glm::vec3 parkedAngularVelocity_{0.0f};
};

#pragma once
// Base of the collision shapes. A collider on an object with a Rigidbody is part of that body; one
// without is a static shape that still follows its transform when something moves it. A trigger
// collider takes part in no contacts and reports overlaps to the components of both objects, when
// at least one side has a Rigidbody (kinematic ones too): OnTriggerEnter after the first step of an
// overlap, OnTriggerStay after every later step, OnTriggerExit after the step it ends, or at once
// when either collider is disabled, deactivated or destroyed.
// Centre and sizes are in the object's local space and scale with its lossyScale. Queries see
// sizes set in the frame the collider was enabled; later size changes count from the next step.

#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"

class ConvexHull;
class Rigidbody;

enum class ColliderShapeKind { Box, Sphere, Capsule, Cylinder, ConvexHull };

// What the physics world builds a shape from; two equal descriptions give the same shape.
struct ColliderShape {
    ColliderShapeKind kind = ColliderShapeKind::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};              // box: full extents
    float radius = 0.5f;               // sphere, capsule, cylinder
    float height = 2.0f;               // capsule (end to end), cylinder
    int direction = 1;                 // capsule, cylinder: axis 0 = x, 1 = y, 2 = z
    const ConvexHull* hull = nullptr;  // convex hull, local space (none: a point)
    unsigned hullSerial = 0;           // tells a new hull from one at a freed one's address

    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    // The enabled Rigidbody on this object or its nearest ancestor that has one, or null.
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    void* body_ = nullptr;  // the world's record while registered
    unsigned serial_ = 0;   // registration order, for a stable order of events and hits
    ColliderShape builtShape_;
    bool builtTrigger_ = false;
};

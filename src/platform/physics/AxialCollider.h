#pragma once
// A collider shaped around one axis: a radius across it and a height along it. The capsule and the
// cylinder differ only in the shape the physics world builds from these numbers.

#include "platform/physics/Collider.h"

template <ColliderShapeKind Kind>
class AxialCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = Kind;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};

#pragma once
// A non-uniform scale takes the largest axis for the radius.

#include "platform/physics/Collider.h"

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShapeKind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
};

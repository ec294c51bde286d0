#pragma once

#include "platform/physics/Collider.h"

class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShapeKind::Cylinder;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};

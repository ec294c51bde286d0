#pragma once
// height runs end to end, caps included; the radius scales with the larger of the two other axes.

#include "platform/physics/Collider.h"

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = x, 1 = y, 2 = z

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShapeKind::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};

#pragma once
// A box of `size` (full edge lengths) about `center`, in the object's local space; it scales with its
// lossyScale.

#include "platform/physics/Collider.h"

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShapeKind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};

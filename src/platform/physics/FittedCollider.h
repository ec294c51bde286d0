#pragma once
// The collider of a kind of object, fitted once when the kind is loaded and then added to every
// object of the kind: a sphere, box, capsule or cylinder where the shape is nearly one (Bullet's
// primitives cost a fraction of a hull's), else a reduced convex hull shared by all of them.

#include <functional>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/ConvexHull.h"

class GameObject;

class FittedCollider {
public:
    struct Tolerances {
        float primitive = 0;  // largest distance between a primitive and the true shape
        float hull = 0;       // largest distance between the reduced hull and the exact one
        int maxCorners = 32;
    };
    // How far the true shape reaches from the object's origin along a unit direction.
    using Reach = std::function<float(glm::vec3)>;

    // `points` make the hull; `reach` is the exact shape they stand for, which judges the primitives
    // (a hull of a few points on a ball is farther from the ball than a sphere is).
    static FittedCollider Fit(const std::vector<glm::vec3>& points, const Reach& reach,
                              const Tolerances& tolerances);

    // Adds the collider to the object; hull colliders share the one hull.
    Collider* AddTo(GameObject& go) const;

    ColliderShapeKind kind() const { return shape_.kind; }
    // The described shape; for a hull, `hull` points into hull().
    const ColliderShape& shape() const { return shape_; }
    const std::shared_ptr<const ConvexHull>& hull() const { return hull_; }
    // The largest distance from what it stands for: the true shape for a primitive, the exact hull
    // of the points for a hull.
    float deviation() const { return deviation_; }

private:
    ColliderShape shape_;
    std::shared_ptr<const ConvexHull> hull_;
    float deviation_ = 0;
};

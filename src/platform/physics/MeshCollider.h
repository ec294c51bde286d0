#pragma once
// A convex hull around a mesh's vertices (local space). Concave meshes are not simulated: the hull
// stands for them, as a convex mesh collider would. Colliders that share one ConvexHull share its
// Bullet shape too, so give every object of a kind the same hull rather than the same points.

#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/ConvexHull.h"

class MeshCollider : public Collider {
public:
    // The exact hull of the points.
    void SetPoints(const std::vector<glm::vec3>& points) { hull_ = ConvexHull::Exact(points); }
    void SetHull(std::shared_ptr<const ConvexHull> hull) { hull_ = std::move(hull); }
    const std::shared_ptr<const ConvexHull>& hull() const { return hull_; }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShapeKind::ConvexHull;
        s.center = center;
        s.hull = hull_.get();
        s.hullSerial = hull_ ? hull_->serial() : 0;
        return s;
    }

private:
    std::shared_ptr<const ConvexHull> hull_;
};

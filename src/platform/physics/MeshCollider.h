#pragma once
// A convex hull around a mesh's vertices (local space). Concave meshes are not simulated: the hull
// stands for them, as a convex mesh collider would.

#include <utility>
#include <vector>

#include "platform/physics/Collider.h"

class MeshCollider : public Collider {
public:
    void SetPoints(std::vector<glm::vec3> points) {
        points_ = std::move(points);
        ++pointsVersion_;
    }
    const std::vector<glm::vec3>& points() const { return points_; }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShapeKind::ConvexHull;
        s.center = center;
        s.points = &points_;
        s.pointsVersion = pointsVersion_;
        return s;
    }

private:
    std::vector<glm::vec3> points_;
    unsigned pointsVersion_ = 0;
};

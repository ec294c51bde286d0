/*
 * Turns a collider description and its object's scale into a Bullet shape whose dimensions already
 * include that scale. Sizes and radii use the scale's absolute value and are held above small
 * minimums, so flat or zero-sized input still yields a shape with some extent. The caller owns the
 * result.
 */
#include "platform/physics/detail/ShapeFactory.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include "platform/physics/ConvexHull.h"
#include "platform/physics/detail/BodyRecord.h"

namespace physics_detail {

namespace {
float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, glm::vec3 scale) {
    const glm::vec3 a = glm::abs(scale);
    // The clamp keeps the axis index valid. For direction 1 the length scales by y and the radius
    // by the larger of z and x.
    const int dir = std::clamp(s.direction, 0, 2);
    const float axisScale = a[dir];
    const float radialScale = MaxAbs(a[(dir + 1) % 3], a[(dir + 2) % 3]);
    switch (s.kind) {
        case ColliderShapeKind::Box: {
            // Bullet takes half extents: a size of 2 at scale 3 gives 3.
            const glm::vec3 half = glm::max(glm::abs(s.size * a) * 0.5f, glm::vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            return box;
        }
        case ColliderShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(1e-4f, s.radius * std::max({a.x, a.y, a.z})));
        case ColliderShapeKind::Capsule: {
            const float r = std::max(1e-4f, s.radius * radialScale);
            // Bullet's capsule height leaves out the round caps: height 2 with radius 0.5 leaves a
            // cylinder of 1. A height below the diameter leaves 0, which is a sphere.
            const float cylinder = std::max(0.0f, s.height * axisScale - 2 * r);
            if (dir == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (dir == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShapeKind::Cylinder: {
            const float r = std::max(1e-4f, s.radius * radialScale);
            const float h = std::max(1e-4f, s.height * axisScale * 0.5f);
            if (dir == 0) return std::make_unique<btCylinderShapeX>(btVector3(h, r, r));
            if (dir == 2) return std::make_unique<btCylinderShapeZ>(btVector3(r, r, h));
            return std::make_unique<btCylinderShape>(btVector3(r, h, r));
        }
        case ColliderShapeKind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            // The signed scale is used here, so a negative axis mirrors the corners.
            if (s.hull)
                for (const glm::vec3& p : s.hull->corners()) hull->addPoint(ToBt(p * scale), false);
            // A missing or empty hull becomes a single point with a margin around it.
            if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
            // The points were added without updating the bounds, so this one pass computes them.
            hull->recalcLocalAabb();
            // The rounding belongs to the shape the hull was measured as: it grows and shrinks with it.
            const float margin = s.hull ? s.hull->margin() : ConvexHull::kDefaultMargin;
            hull->setMargin(std::max(1e-3f, margin * std::min({a.x, a.y, a.z})));
            return hull;
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

}  // namespace physics_detail

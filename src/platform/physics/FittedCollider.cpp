/*
 * Chooses the cheapest collision shape that stays within a tolerance of a described shape, then
 * puts colliders of that shape on objects. The fit measures reach along the six axis directions,
 * sizes a few primitives from it, and compares each with the true shape over the shared sample
 * directions; the first to pass wins, not the closest. An off-centre shape, a zero primitive
 * tolerance or a failure of all candidates leads to a convex hull of the points. The result keeps
 * its hull by shared pointer, so one fit serves many objects.
 */
#include "platform/physics/FittedCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace {

glm::vec3 Axis(int i, float sign = 1) {
    glm::vec3 a(0.0f);
    a[i] = sign;
    return a;
}

// How far a primitive centred on the origin reaches along a unit direction.
float PrimitiveReach(const ColliderShape& s, glm::vec3 d) {
    switch (s.kind) {
        case ColliderShapeKind::Sphere:
            return s.radius;
        case ColliderShapeKind::Box:
            return 0.5f * glm::dot(glm::abs(d), s.size);
        case ColliderShapeKind::Capsule:
            // The core segment reaches half its length times the slant, and the radius adds the
            // same in any direction. With radius 0.5 and height 2, the reach is 0.5 + 0.5 = 1
            // along the axis and 0.5 across it.
            return std::fabs(d[s.direction]) * (0.5f * s.height - s.radius) + s.radius;
        case ColliderShapeKind::Cylinder: {
            const float along = std::fabs(d[s.direction]);
            // The end disc adds radius times the sine of the angle to the axis. The clamp matters
            // when rounding puts `along` a hair over 1, where the root would be NaN.
            return along * 0.5f * s.height + s.radius * std::sqrt(std::max(0.0f, 1.0f - along * along));
        }
        case ColliderShapeKind::ConvexHull:
            break;
    }
    return 0;
}

// The primitives worth trying, cheapest for Bullet first, sized to the shape's reach along its axes.
std::vector<ColliderShape> Candidates(const FittedCollider::Reach& reach, const std::vector<float>& sampled,
                                      glm::vec3 half) {
    std::vector<ColliderShape> out;
    ColliderShape sphere;
    sphere.kind = ColliderShapeKind::Sphere;
    const auto [lo, hi] = std::minmax_element(sampled.begin(), sampled.end());
    // Halfway between the shortest and longest reach, the worst error is split evenly: reaches
    // from 0.9 to 1.1 give a radius of 1.0, at most 0.1 off either way.
    sphere.radius = 0.5f * (*lo + *hi);
    out.push_back(sphere);
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        const float radius = std::max(half[u], half[w]);
        // A capsule shorter than its own width would have a core of negative length. For half
        // extents (0.5, 1, 0.5) only the y axis gets one.
        if (half[axis] < radius) continue;
        ColliderShape capsule;
        capsule.kind = ColliderShapeKind::Capsule;
        capsule.radius = radius;
        capsule.height = 2 * half[axis];
        capsule.direction = axis;
        out.push_back(capsule);
    }
    ColliderShape box;
    box.kind = ColliderShapeKind::Box;
    box.size = 2.0f * half;
    out.push_back(box);
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        float radius = std::max(half[u], half[w]);
        // A squarish section reaches farthest on its diagonals, which the axes miss: half extents
        // of 1 reach about 1.414 there, and the radius grows to that.
        for (float su : {-1.0f, 1.0f})
            for (float sw : {-1.0f, 1.0f})
                radius = std::max(radius, reach(glm::normalize(Axis(u, su) + Axis(w, sw))));
        ColliderShape cylinder;
        cylinder.kind = ColliderShapeKind::Cylinder;
        cylinder.radius = radius;
        cylinder.height = 2 * half[axis];
        cylinder.direction = axis;
        out.push_back(cylinder);
    }
    return out;
}

}  // namespace

FittedCollider FittedCollider::Fit(const std::vector<glm::vec3>& points, const Reach& reach,
                                   const Tolerances& tolerances) {
    FittedCollider fit;
    // A primitive is centred on the object: one off-centre would make a compound shape, which costs
    // more than the hull it replaces.
    glm::vec3 half(0.0f);
    bool centred = true;
    for (int axis = 0; axis < 3; ++axis) {
        const float plus = reach(Axis(axis)), minus = reach(Axis(axis, -1));
        half[axis] = std::max(plus, minus);
        // Primitives are symmetric, so the larger side sets the size and the two sides may differ
        // by a quarter of the tolerance: by 0.01 for a tolerance of 0.04.
        if (std::fabs(plus - minus) > 0.25f * tolerances.primitive) centred = false;
    }
    if (centred && tolerances.primitive > 0) {
        const std::vector<float> sampled = ConvexHull::Sample(reach);
        for (const ColliderShape& candidate : Candidates(reach, sampled, half)) {
            const float gap = ConvexHull::Gap(
                sampled, [&](glm::vec3 d) { return PrimitiveReach(candidate, d); }, tolerances.primitive);
            // Gap stops early for a candidate that fails, but one that passes was compared over
            // the full set of directions, so its gap can stand as the deviation.
            if (gap <= tolerances.primitive) {
                fit.shape_ = candidate;
                fit.deviation_ = gap;
                return fit;
            }
        }
    }
    fit.hull_ = tolerances.hull > 0 ? ConvexHull::Reduced(points, tolerances.hull, tolerances.maxCorners)
                                    : ConvexHull::Exact(points);
    fit.shape_.kind = ColliderShapeKind::ConvexHull;
    // A borrowed pointer: it stays valid because `hull_` travels with `shape_` in each copy of the
    // fit.
    fit.shape_.hull = fit.hull_.get();
    fit.shape_.hullSerial = fit.hull_->serial();
    fit.deviation_ = fit.hull_->deviation();
    return fit;
}

Collider* FittedCollider::AddTo(GameObject& go) const {
    switch (shape_.kind) {
        case ColliderShapeKind::Sphere: {
            auto* c = go.AddComponent<SphereCollider>();
            c->radius = shape_.radius;
            return c;
        }
        case ColliderShapeKind::Box: {
            auto* c = go.AddComponent<BoxCollider>();
            c->size = shape_.size;
            return c;
        }
        case ColliderShapeKind::Capsule: {
            auto* c = go.AddComponent<CapsuleCollider>();
            c->radius = shape_.radius;
            c->height = shape_.height;
            c->direction = shape_.direction;
            return c;
        }
        case ColliderShapeKind::Cylinder: {
            auto* c = go.AddComponent<CylinderCollider>();
            c->radius = shape_.radius;
            c->height = shape_.height;
            c->direction = shape_.direction;
            return c;
        }
        case ColliderShapeKind::ConvexHull:
            break;
    }
    auto* c = go.AddComponent<MeshCollider>();
    c->SetHull(hull_);
    return c;
}

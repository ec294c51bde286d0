#include "platform/physics/ConvexHull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace {

std::atomic<unsigned> gNextSerial{1};

// Enough directions that a sharp feature between two of them hides at most a few thousandths of a
// unit on the objects we simulate (about one unit across).
constexpr int kSampleDirections = 1000;
// The thickest rounding tried first; each further try is thinner by a step.
constexpr float kMaxMargin = 0.04f;
constexpr float kMarginStep = 0.01f;
// A drawn-in core may not lose more than this share of its inner radius, so thin pieces keep a core.
constexpr float kShrinkClamp = 0.25f;
// Share of the tolerance the corner choice may use; the rest is left for the rounding.
constexpr float kChoiceShare = 0.6f;
// Corners added in one round: those at least this share as far outside as the farthest.
constexpr float kBatchShare = 0.8f;

struct Plane {
    glm::vec3 normal;
    float offset;
};

struct Hull {
    std::vector<glm::vec3> corners;
    std::vector<Plane> planes;
};

// The hull of the points, its faces pushed in by `shrink` when asked; returns the shrink applied.
float Compute(const std::vector<glm::vec3>& points, float shrink, Hull& out) {
    out.corners.clear();
    out.planes.clear();
    if (points.empty()) return 0;
    btConvexHullComputer hull;
    const float applied = hull.compute(&points[0].x, sizeof(glm::vec3), static_cast<int>(points.size()),
                                       shrink, shrink > 0 ? kShrinkClamp : 0);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        const btVector3& v = hull.vertices[i];
        out.corners.emplace_back(v.x(), v.y(), v.z());
    }
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Newell's normal: robust for faces of many, nearly collinear corners.
        const btConvexHullComputer::Edge* start = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = start;
        glm::vec3 normal(0), centre(0);
        int count = 0;
        do {
            const glm::vec3 a = out.corners[static_cast<size_t>(e->getSourceVertex())];
            const glm::vec3 b = out.corners[static_cast<size_t>(e->getTargetVertex())];
            normal +=
                glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
            centre += a;
            ++count;
            e = e->getNextEdgeOfFace();
        } while (e != start);
        const float length = glm::length(normal);
        if (length < 1e-12f) continue;
        normal /= length;
        out.planes.push_back({normal, glm::dot(normal, centre / static_cast<float>(count))});
    }
    return shrink > 0 ? applied : 0;
}

float ReachOf(const std::vector<glm::vec3>& corners, float margin, glm::vec3 d) {
    float best = -INFINITY;
    for (const glm::vec3& c : corners) best = std::max(best, glm::dot(c, d));
    return best + margin;
}

float GapTo(const std::vector<float>& sampled, const std::vector<glm::vec3>& corners, float margin) {
    return ConvexHull::Gap(sampled, [&](glm::vec3 d) { return ReachOf(corners, margin, d); });
}

// A few of `reference`'s corners whose hull stays within `budget` of it, at most `maxCorners`: a
// tetrahedron of far-apart corners, then again and again the corner farthest outside the hull so far.
std::vector<glm::vec3> Choose(const std::vector<glm::vec3>& reference, float budget, int maxCorners) {
    if (reference.size() <= 4) return reference;
    std::vector<glm::vec3> left = reference;  // not chosen, not yet found inside
    std::vector<glm::vec3> chosen;
    const auto take = [&](size_t i) {
        chosen.push_back(left[i]);
        left[i] = left.back();
        left.pop_back();
    };
    const auto farthest = [&](auto&& score) {
        size_t best = 0;
        float bestScore = -INFINITY;
        for (size_t i = 0; i < left.size(); ++i)
            if (const float s = score(left[i]); s > bestScore) {
                bestScore = s;
                best = i;
            }
        return best;
    };
    take(farthest([](glm::vec3 p) { return -p.x; }));
    const glm::vec3 a = chosen[0];
    take(farthest([&](glm::vec3 p) { return glm::distance(p, a); }));
    const glm::vec3 axis = glm::normalize(chosen[1] - a);
    take(farthest([&](glm::vec3 p) { return glm::length((p - a) - axis * glm::dot(p - a, axis)); }));
    const glm::vec3 across = glm::cross(chosen[1] - a, chosen[2] - a);
    if (glm::length(across) < 1e-9f) return reference;
    const glm::vec3 normal = glm::normalize(across);
    const size_t fourth = farthest([&](glm::vec3 p) { return std::fabs(glm::dot(p - a, normal)); });
    if (std::fabs(glm::dot(left[fourth] - a, normal)) < 1e-6f) return reference;
    take(fourth);

    const std::vector<float> sampled =
        ConvexHull::Sample([&](glm::vec3 d) { return ReachOf(reference, 0, d); });
    // The farthest-outside test measures against face planes, which can understate the true distance
    // near an edge; the sampled gap decides, and the plane threshold tightens until it agrees.
    float threshold = budget;
    Hull hull;
    std::vector<float> outside;
    std::vector<size_t> byFace;
    while (static_cast<int>(chosen.size()) < maxCorners && !left.empty()) {
        Compute(chosen, 0, hull);
        // The hull only grows: a point found inside it stays inside and is never looked at again.
        // Each face's farthest point outside it is a candidate, so a round adds several corners at once.
        outside.resize(left.size());
        byFace.assign(hull.planes.size(), left.size());
        size_t kept = 0;
        float worst = 0;
        for (size_t i = 0; i < left.size(); ++i) {
            float o = -INFINITY;
            size_t face = 0;
            for (size_t f = 0; f < hull.planes.size(); ++f)
                if (const float d = glm::dot(hull.planes[f].normal, left[i]) - hull.planes[f].offset; d > o) {
                    o = d;
                    face = f;
                }
            if (o <= 1e-7f) continue;
            left[kept] = left[i];
            outside[kept] = o;
            if (byFace[face] == left.size() || o > outside[byFace[face]]) byFace[face] = kept;
            worst = std::max(worst, o);
            ++kept;
        }
        left.resize(kept);
        outside.resize(kept);
        if (left.empty()) break;
        if (worst <= threshold) {
            if (threshold < 1e-6f || GapTo(sampled, hull.corners, 0) <= budget) break;
            threshold *= 0.7f;
            continue;
        }
        // Far offenders only: a point nearer may well end inside once they are in.
        std::vector<size_t> picks;
        for (size_t i : byFace)
            if (i < left.size() && outside[i] > threshold && outside[i] >= kBatchShare * worst)
                picks.push_back(i);
        std::sort(picks.begin(), picks.end(), [&](size_t x, size_t y) { return outside[x] > outside[y]; });
        picks.resize(std::min(picks.size(), static_cast<size_t>(maxCorners) - chosen.size()));
        for (size_t i : picks) chosen.push_back(left[i]);
        std::sort(picks.rbegin(), picks.rend());
        for (size_t i : picks) {
            left[i] = left.back();
            left.pop_back();
        }
    }
    Compute(chosen, 0, hull);
    return hull.corners;
}

}  // namespace

ConvexHull::ConvexHull(std::vector<glm::vec3> corners, float margin, float deviation)
    : corners_(std::move(corners)), margin_(margin), deviation_(deviation), serial_(gNextSerial++) {
    if (corners_.empty()) corners_.emplace_back(0.0f);
}

std::shared_ptr<const ConvexHull> ConvexHull::Exact(const std::vector<glm::vec3>& points) {
    Hull hull;
    Compute(points, 0, hull);
    return std::make_shared<const ConvexHull>(std::move(hull.corners), kDefaultMargin, 0.0f);
}

std::shared_ptr<const ConvexHull> ConvexHull::Reduced(const std::vector<glm::vec3>& points, float tolerance,
                                                      int maxCorners) {
    Hull exact;
    Compute(points, 0, exact);
    if (exact.corners.size() <= 4)
        return std::make_shared<const ConvexHull>(exact.corners, kDefaultMargin, 0.0f);
    const std::vector<float> surface =
        Sample([&](glm::vec3 d) { return ReachOf(exact.corners, kDefaultMargin, d); });
    const std::vector<glm::vec3> chosen = Choose(exact.corners, tolerance * kChoiceShare, maxCorners);
    // A shape too intricate for its corner budget strays farther anyway; rounding may stray as far.
    const float plain = GapTo(surface, chosen, kDefaultMargin);
    const float allowed = std::max(tolerance, plain);
    for (float margin = kMaxMargin; margin > kDefaultMargin + 1e-4f; margin -= kMarginStep) {
        Hull core;
        const float drawnIn = Compute(exact.corners, margin, core);
        if (drawnIn <= kDefaultMargin || core.corners.size() < 4) continue;
        std::vector<glm::vec3> corners = Choose(core.corners, tolerance * kChoiceShare, maxCorners);
        const float gap = GapTo(surface, corners, drawnIn);
        if (gap <= allowed) return std::make_shared<const ConvexHull>(std::move(corners), drawnIn, gap);
    }
    return std::make_shared<const ConvexHull>(chosen, kDefaultMargin, plain);
}

float ConvexHull::Reach(glm::vec3 direction) const {
    return ReachOf(corners_, margin_, direction);
}

const std::vector<glm::vec3>& ConvexHull::SampleDirections() {
    // A Fibonacci spiral: nearly even spacing with no clustering at the poles. Never freed: a fit may
    // still run on a worker thread while the process's statics go.
    static const std::vector<glm::vec3>* const directions = [] {
        auto* out = new std::vector<glm::vec3>;
        out->reserve(kSampleDirections);
        const float golden = glm::pi<float>() * (3.0f - std::sqrt(5.0f));
        for (int i = 0; i < kSampleDirections; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kSampleDirections;
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const float a = golden * static_cast<float>(i);
            out->emplace_back(r * std::cos(a), y, r * std::sin(a));
        }
        return out;
    }();
    return *directions;
}

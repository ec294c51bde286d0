/*
 * Builds the triangles that show the filled part of an image. Horizontal and vertical fills are
 * one rectangle; radial fills choose a centre, a start angle and a signed sweep, and Pie turns
 * these into a triangle fan that follows the square's outline. Angles are in radians,
 * counter-clockwise from the right, with y up.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <limits>

void Image::SetFillAmount(float value) {
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

namespace {
void Triangle(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void Quad(std::vector<glm::vec2>& out, glm::vec2 lo, glm::vec2 hi) {
    Triangle(out, lo, {lo.x, hi.y}, hi);
    Triangle(out, lo, hi, {hi.x, lo.y});
}

// Where a ray from `c` (inside or on the unit square) at `angle` leaves the square.
glm::vec2 Exit(glm::vec2 c, float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    float t = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 2; ++axis) {
        // The ray runs almost parallel to this axis's edges. From the corner (0, 0) at 90 degrees
        // the rounded cosine can be a tiny negative number, which would give t = 0 and stop the
        // ray at the corner.
        if (std::fabs(d[axis]) < 1e-6f) continue;
        const float bound = d[axis] > 0 ? 1.0f : 0.0f;
        const float ti = (bound - c[axis]) / d[axis];
        // The nearest edge ahead is the one the ray leaves through.
        if (ti >= 0) t = std::min(t, ti);
    }
    if (t == std::numeric_limits<float>::max()) t = 0;
    return glm::clamp(c + d * t, glm::vec2(0), glm::vec2(1));
}

// A pie slice from `c`, starting at `start` radians and sweeping `sweep` (negative: clockwise), clipped
// to the unit square. The slice is star-shaped around c, so a fan through the square's corners covers it.
void Pie(std::vector<glm::vec2>& out, glm::vec2 c, float start, float sweep) {
    if (sweep == 0) return;
    const float dir = sweep > 0 ? 1.0f : -1.0f;
    const float twoPi = glm::two_pi<float>();
    std::vector<std::pair<float, glm::vec2>> rim;  // progress along the sweep, point
    rim.emplace_back(0.0f, Exit(c, start));
    for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0)}) {
        const glm::vec2 v = corner - c;
        // A corner that coincides with the centre has no direction, and the fan needs no rim point
        // there.
        if (glm::dot(v, v) < 1e-10f) continue;
        // How far the sweep has turned when it reaches this corner, wrapped into one full turn
        // whichever way it runs.
        float progress = (std::atan2(v.y, v.x) - start) * dir;
        progress = std::fmod(progress, twoPi);
        if (progress < 0) progress += twoPi;
        // Only corners strictly inside the sweep are added; the margin avoids sliver triangles
        // beside the two end points.
        if (progress > 1e-5f && progress < std::fabs(sweep) - 1e-5f) rim.emplace_back(progress, corner);
    }
    rim.emplace_back(std::fabs(sweep), Exit(c, start + sweep));
    // Corners were visited in a fixed order, but the fan must join neighbours along the sweep. A
    // clockwise quarter from the bottom centre gives (0.5, 0), (0, 0), (0, 0.5), hence two
    // triangles.
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i + 1 < rim.size(); ++i) Triangle(out, c, rim[i].second, rim[i + 1].second);
}
}  // namespace

std::vector<glm::vec2> Image::FillTriangles() const {
    std::vector<glm::vec2> out;
    if (type != Type::Filled) {
        Quad(out, {0, 0}, {1, 1});
        return out;
    }
    const float a = fillAmount_;
    if (a <= 0) return out;
    const float quarter = glm::half_pi<float>();
    const float spin = fillClockwise ? -1.0f : 1.0f;
    // Wraps any integer into 0 to 3 for the radial methods; -1 becomes 3.
    const int origin = ((fillOrigin % 4) + 4) % 4;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == Right)
                Quad(out, {1 - a, 0}, {1, 1});
            else
                Quad(out, {0, 0}, {a, 1});
            break;
        case FillMethod::Vertical:
            if (fillOrigin == Top)
                Quad(out, {0, 1 - a}, {1, 1});
            else
                Quad(out, {0, 0}, {1, a});
            break;
        case FillMethod::Radial90: {
            static const glm::vec2 centres[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // Clockwise from the edge that runs up (or right) out of the corner.
            const float cwStart = quarter * static_cast<float>(1 - origin);
            // Both directions fill the same quarter from opposite edges: at BottomLeft, clockwise
            // starts at 90 degrees and counter-clockwise at 0.
            const float start = fillClockwise ? cwStart : cwStart - quarter;
            Pie(out, centres[origin], start, spin * quarter * a);
            break;
        }
        case FillMethod::Radial180: {
            static const glm::vec2 centres[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            // The clockwise start lies along the edge that holds the centre: for Bottom180 it is
            // 180 degrees, pointing left, and the sweep passes over the top to 0.
            const float cwStart = quarter * static_cast<float>(2 - origin);
            const float start = fillClockwise ? cwStart : cwStart - 2 * quarter;
            Pie(out, centres[origin], start, spin * 2 * quarter * a);
            break;
        }
        case FillMethod::Radial360: {
            const float start = quarter * static_cast<float>(origin - 1);
            // A full turn is the whole rectangle, so two triangles replace the fan.
            if (a >= 1) {
                Quad(out, {0, 0}, {1, 1});
                break;
            }
            Pie(out, {0.5f, 0.5f}, start, spin * 4 * quarter * a);
            break;
        }
    }
    return out;
}

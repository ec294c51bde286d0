/*
 * Turns shape lists into RGBA pixels by way of signed distances, negative inside a shape and
 * measured in box units. IconShape::Distance folds a shape's turned copies into one distance,
 * using the helper for its kind. PaintIcon first stores the distances of all shapes for each pixel
 * and merges them into one silhouette, then composites shadow, rim and shapes from those stored
 * values. The second pass needs the whole silhouette finished, because a pixel's shadow reads it
 * at another place. Bounding circles let the first pass skip exact distances for shapes too far
 * away to matter.
 */
#include "platform/render/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace {

// Missing parameters read as 0, so a Rect given four numbers has square corners.
float Param(const std::vector<float>& p, size_t i) {
    return i < p.size() ? p[i] : 0.0f;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // Clamping to the segment makes the ends round: from (0,0) to (10,0), the point (13,4) gets h
    // = 1 and distance 5. A segment of no length acts as the single point `a`.
    const float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h);
}

float PolygonDistance(glm::vec2 p, const std::vector<float>& xy) {
    const size_t n = xy.size() / 2;
    // Too few points give a huge distance, so such a polygon covers nothing.
    if (n < 3) return std::numeric_limits<float>::max();
    auto at = [&](size_t i) { return glm::vec2(xy[2 * i], xy[2 * i + 1]); };
    float d = glm::dot(p - at(0), p - at(0));
    // Flipped at each crossed edge. Comparing both ends with the same strict test counts a corner
    // at the ray's height once, and skips level edges, so the division by vj.y - vi.y never meets
    // zero.
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        const glm::vec2 vi = at(i), vj = at(j);
        const glm::vec2 e = vj - vi, w = p - vi;
        const float len2 = glm::dot(e, e);
        const glm::vec2 b = w - e * (len2 > 0 ? std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f) : 0.0f);
        // Kept squared through the loop, so a single square root at the end is enough.
        d = std::min(d, glm::dot(b, b));
        // Even-odd crossing of a ray toward +x.
        if ((vi.y > p.y) != (vj.y > p.y) && p.x < (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y) + vi.x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// Degrees clockwise from straight up, in [0, 360), of a direction in a y-down box.
float ClockAngle(glm::vec2 d) {
    // The swapped arguments put zero at the top: (0,-1) gives 0 degrees and (1,0) gives 90.
    float a = glm::degrees(std::atan2(d.x, -d.y));
    if (a < 0) a += 360.0f;
    return a;
}

// The inverse of ClockAngle: 90 degrees gives the point `r` to the right of `c`.
glm::vec2 ClockPoint(glm::vec2 c, float r, float degrees) {
    const float a = glm::radians(degrees);
    return c + r * glm::vec2(std::sin(a), -std::cos(a));
}

float ArcDistance(glm::vec2 p, glm::vec2 c, float r, float width, float from, float to) {
    float span = to - from;
    // An arc may pass the top: from 300 to 60 spans 120 degrees. A point at 20 degrees then has
    // along = -280, which wraps to 80 and lies on the arc.
    if (span < 0) span += 360.0f;
    float along = ClockAngle(p - c) - from;
    along = std::fmod(along + 720.0f, 360.0f);
    // Beyond the span the nearer end point decides, which is what rounds the ends.
    const float onCurve = along <= span ? std::fabs(glm::length(p - c) - r)
                                        : std::min(glm::length(p - ClockPoint(c, r, from)),
                                                   glm::length(p - ClockPoint(c, r, to)));
    return onCurve - width / 2;
}

float RawDistance(const IconShape& s, glm::vec2 p) {
    const auto& q = s.params;
    const glm::vec2 c(Param(q, 0), Param(q, 1));
    switch (s.kind) {
        case IconShape::Kind::Circle:
            return glm::length(p - c) - Param(q, 2);
        case IconShape::Kind::Ring:
            return std::fabs(glm::length(p - c) - Param(q, 2)) - Param(q, 3) / 2;
        case IconShape::Kind::Ellipse: {
            // The floor on the radii keeps the divisions below from meeting zero.
            const glm::vec2 r = glm::max(glm::vec2(Param(q, 2), Param(q, 3)), glm::vec2(1e-3f));
            // A close estimate that is exact on the edge, which is where coverage is decided.
            const float k0 = glm::length((p - c) / r);
            const float k1 = glm::length((p - c) / (r * r));
            // At the very centre k1 is 0, so the smaller radius stands in for the depth.
            return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, r.y);
        }
        case IconShape::Kind::Rect: {
            const glm::vec2 half(Param(q, 2) / 2, Param(q, 3) / 2);
            // Limited to half the shorter side, so an oversized radius gives a pill shape.
            const float radius = std::clamp(Param(q, 4), 0.0f, std::min(half.x, half.y));
            const glm::vec2 d = glm::abs(p - c) - half + radius;
            // The first term measures outside the inner box, the second inside it. For a 40 × 20
            // box with radius 5, the centre has d = (-15,-5) and gets 0 - 5 - 5 = -10, its true
            // depth.
            return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
        }
        case IconShape::Kind::Line:
            return SegmentDistance(p, c, {Param(q, 2), Param(q, 3)}) - Param(q, 4) / 2;
        case IconShape::Kind::Polygon:
            return PolygonDistance(p, q) - s.round;
        case IconShape::Kind::Arc:
            return ArcDistance(p, c, Param(q, 2), Param(q, 3), Param(q, 4), Param(q, 5));
    }
    return std::numeric_limits<float>::max();
}

glm::vec2 Turn(glm::vec2 p, glm::vec2 about, float degrees) {
    // The point is turned back, so the shape appears turned clockwise on the y-down box.
    const float a = glm::radians(degrees);
    const glm::vec2 d = p - about;
    // With 90 degrees, a point right of `about` is looked up above it, so the shape's top shows on
    // the right.
    return about + glm::vec2(d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a));
}

float Coverage(float distance, float unitsPerPixel) {
    // A ramp one pixel wide centred on the edge: half covered at distance 0, full from half a
    // pixel inside, none from half a pixel outside.
    return std::clamp(0.5f - distance / unitsPerPixel, 0.0f, 1.0f);
}

// Straight-alpha `src` painted over `dst`.
void Over(glm::vec4& dst, glm::vec4 src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    // Two clear colours would otherwise divide by zero below.
    if (a <= 0) {
        dst = glm::vec4(0.0f);
        return;
    }
    const glm::vec3 rgb = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.0f - src.a)) / a;
    dst = glm::vec4(rgb, a);
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

struct Bound {
    glm::vec2 centre{0.0f};
    float radius = 0;
};

// A circle the shape lies within, turns and copies included.
Bound BoundOf(const IconShape& s) {
    // The circle may be too large but must not be too small: PaintIcon trusts it to rule shapes
    // out, and a tight one would clip them.
    const auto& q = s.params;
    Bound b;
    switch (s.kind) {
        case IconShape::Kind::Circle:
            b = {{Param(q, 0), Param(q, 1)}, Param(q, 2)};
            break;
        case IconShape::Kind::Ring:
            b = {{Param(q, 0), Param(q, 1)}, Param(q, 2) + Param(q, 3) / 2};
            break;
        case IconShape::Kind::Ellipse:
            b = {{Param(q, 0), Param(q, 1)}, std::max(Param(q, 2), Param(q, 3))};
            break;
        case IconShape::Kind::Rect:
            b = {{Param(q, 0), Param(q, 1)}, glm::length(glm::vec2(Param(q, 2), Param(q, 3))) / 2};
            break;
        case IconShape::Kind::Line: {
            const glm::vec2 a(Param(q, 0), Param(q, 1)), e(Param(q, 2), Param(q, 3));
            b = {(a + e) * 0.5f, glm::length(e - a) / 2 + Param(q, 4) / 2};
            break;
        }
        case IconShape::Kind::Arc:
            b = {{Param(q, 0), Param(q, 1)}, Param(q, 2) + Param(q, 3) / 2};
            break;
        case IconShape::Kind::Polygon: {
            glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
            for (size_t i = 0; i + 1 < q.size(); i += 2) {
                lo = glm::min(lo, glm::vec2(q[i], q[i + 1]));
                hi = glm::max(hi, glm::vec2(q[i], q[i + 1]));
            }
            // A negative `round` shrinks the polygon; ignoring it merely leaves the circle
            // roomier.
            b = {(lo + hi) * 0.5f, glm::length(hi - lo) / 2 + std::max(0.0f, s.round)};
            break;
        }
    }
    // Centred on `about`, the circle holds the copies at whatever angle they stand, so `rotate`
    // needs no handling here. A shape 30 units away with radius 5 gives radius 35.
    if (s.repeat > 1) return {s.about, glm::length(b.centre - s.about) + b.radius};
    if (s.rotate != 0) {
        const float a = glm::radians(s.rotate);
        const glm::vec2 d = b.centre - s.about;
        // Turns the centre forward, the opposite way to Turn, which moves the sampled point back
        // instead.
        b.centre =
            s.about + glm::vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
    }
    return b;
}

}  // namespace

float IconShape::Distance(glm::vec2 p) const {
    const int copies = std::max(1, repeat);
    float d = std::numeric_limits<float>::max();
    for (int k = 0; k < copies; ++k) {
        // Four copies add 0, 90, 180 and 270 degrees to `rotate`; the smallest distance is that of
        // their union.
        const float turn = rotate + 360.0f * static_cast<float>(k) / static_cast<float>(copies);
        d = std::min(d, RawDistance(*this, turn != 0 ? Turn(p, about, turn) : p));
    }
    return d;
}

IconPixels PaintIcon(const IconArt& art, int width, int height, const IconStyle& style) {
    IconPixels out;
    if (width < 1 || height < 1 || art.extent.x <= 0 || art.extent.y <= 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const glm::vec2 perPixel(art.extent.x / static_cast<float>(width),
                             art.extent.y / static_cast<float>(height));
    // The coarser axis sets the width of the smoothing ramp: 100 units over 50 pixels make 2 units
    // per pixel.
    const float unitsPerPixel = std::max(perPixel.x, perPixel.y);
    // At least one pixel wide, so zero softness still gives a smooth edge and a nonzero divisor.
    const float soft = std::max(style.shadowSoftness, unitsPerPixel);
    // Past this distance a shape changes nothing: not its own pixels, the rim or the shadow.
    const float reach = style.rimWidth + soft + glm::length(style.shadowOffset) + 2 * unitsPerPixel;
    std::vector<Bound> bounds;
    for (const IconShape& s : art.shapes) bounds.push_back(BoundOf(s));

    // Pass 1: each pixel's distance to every shape that can reach it, and to the silhouette (the union of
    // the painted shapes less the cuts), which the rim and the shadow follow.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<float> edge(count);
    // Each pixel holds one run of values in shape order, which pass 2 indexes the same way.
    std::vector<float> distances(count * art.shapes.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const glm::vec2 p = (glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) * perPixel;
            float sil = std::numeric_limits<float>::max();
            for (size_t k = 0; k < art.shapes.size(); ++k) {
                const float lower = glm::length(p - bounds[k].centre) - bounds[k].radius;
                // The bound never exceeds the real distance, so once it is past `reach` it can
                // stand in for the exact value without altering the picture.
                const float d = lower > reach ? lower : art.shapes[k].Distance(p);
                distances[i * art.shapes.size() + k] = d;
                // Order matters: a cut removes only what came before it, and a later shape can
                // fill the hole again.
                sil = art.shapes[k].cut ? std::max(sil, -d) : std::min(sil, d);
            }
            edge[i] = sil;
        }
    }
    // The silhouette's distance at any point, read from the pixels around it.
    auto silhouetteAt = [&](glm::vec2 p) {
        // Samples sit at pixel centres, hence the half-pixel shift before blending the four
        // neighbours.
        const glm::vec2 f = p / perPixel - 0.5f;
        const int x0 = static_cast<int>(std::floor(f.x)), y0 = static_cast<int>(std::floor(f.y));
        const glm::vec2 t = f - glm::vec2(static_cast<float>(x0), static_cast<float>(y0));
        auto at = [&](int x, int y) {
            // Outside the picture counts as far from the silhouette, so no shadow is read in from
            // beyond the border.
            if (x < 0 || y < 0 || x >= width || y >= height) return reach * 2;
            return edge[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        };
        return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), t.x),
                        glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), t.x), t.y);
    };

    // Pass 2: shadow, rim, then the shapes in order.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const glm::vec2 p = (glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) * perPixel;
            glm::vec4 under(0.0f);
            // Looking back by the offset moves the shadow forward: with the default 3.5 down, a
            // pixel at y = 53.5 reads y = 50. Taking off rimWidth makes the rimmed outline cast
            // it.
            const float shadowEdge = silhouetteAt(p - style.shadowOffset) - style.rimWidth;
            const float shadowCover = std::clamp(0.5f - shadowEdge / soft, 0.0f, 1.0f);
            if (shadowCover > 0)
                Over(under, glm::vec4(glm::vec3(style.shadow), style.shadow.a * shadowCover));
            // The rim fills the whole widened silhouette, so it also lies beneath the shapes and
            // shows through translucent ones.
            const float rimCover = Coverage(edge[i] - style.rimWidth, unitsPerPixel);
            if (rimCover > 0) Over(under, glm::vec4(glm::vec3(style.rim), style.rim.a * rimCover));

            // Shapes gather in a layer of their own, so a cut erases them without erasing the rim
            // and shadow already in `under`.
            glm::vec4 top(0.0f);
            for (size_t k = 0; k < art.shapes.size(); ++k) {
                const IconShape& s = art.shapes[k];
                const float cover = Coverage(distances[i * art.shapes.size() + k], unitsPerPixel);
                if (cover <= 0) continue;
                if (s.cut) {
                    top.a *= 1.0f - cover;
                } else {
                    Over(top, glm::vec4(glm::vec3(s.colour), s.colour.a * cover));
                }
            }
            // With the default shading of 0.14, brightness runs from 1.07 at the top to 0.93 at
            // the bottom; the next step caps colours at 1.
            const float light = 1.0f + style.shading * (0.5f - p.y / art.extent.y);
            top = glm::vec4(glm::min(glm::vec3(top) * light, glm::vec3(1.0f)), top.a);
            Over(under, top);

            uint8_t* px = &out.rgba[i * 4];
            // Fully clear pixels take the rim's colour, so filtering does not pull dark fringes into the
            // edge.
            const glm::vec3 rgb = under.a > 0 ? glm::vec3(under) : glm::vec3(style.rim);
            px[0] = Byte(rgb.r);
            px[1] = Byte(rgb.g);
            px[2] = Byte(rgb.b);
            px[3] = Byte(under.a);
        }
    }
    return out;
}

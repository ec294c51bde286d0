#pragma once
// A convex hull made once from a cloud of points and shared, read-only, by every collider built from
// it. The collision surface is the hull of `corners` grown by `margin` in every direction (Bullet's
// rounding); a point inside the hull adds nothing to a collision but time, so only corners are kept.
// Safe to share between threads once made.

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class ConvexHull {
public:
    // Bullet's thin default rounding, for hulls that keep their exact corners.
    static constexpr float kDefaultMargin = 0.01f;

    // The exact hull of the cloud: its corners and the default rounding. Fewer than one point gives a
    // hull of the origin alone.
    static std::shared_ptr<const ConvexHull> Exact(const std::vector<glm::vec3>& points);

    // A cheaper stand-in for the exact hull: at most `maxCorners` corners, chosen greedily (the one
    // farthest outside the hull so far next) until the hull is within `tolerance` of the exact one,
    // and the core drawn in by the thickest rounding margin that keeps the rounded surface within the
    // tolerance too. A thicker margin lets Bullet resolve most contacts without its costly
    // penetration solver. A shape too intricate for its corner budget keeps the budget and Bullet's
    // thin default rounding; deviation() then says how far it strays.
    static std::shared_ptr<const ConvexHull> Reduced(const std::vector<glm::vec3>& points, float tolerance,
                                                     int maxCorners);

    const std::vector<glm::vec3>& corners() const { return corners_; }
    float margin() const { return margin_; }
    // The largest distance between this surface and the exact hull of the cloud it was made from,
    // as sampled (see Sample): on a round cloud a few thousandths may hide between the directions.
    float deviation() const { return deviation_; }
    // Distinct for every hull made in this process: shapes built from a hull are shared under it.
    unsigned serial() const { return serial_; }

    // How far the surface reaches along `direction` (unit length): the support function.
    float Reach(glm::vec3 direction) const;

    // Convex surfaces are compared by their reach sampled on a fixed set of directions spread evenly
    // over the sphere: the largest distance between two convex surfaces is the largest difference
    // of their reach over all directions.
    static const std::vector<glm::vec3>& SampleDirections();
    template <class Reach>
    static std::vector<float> Sample(const Reach& reach) {
        std::vector<float> out;
        out.reserve(SampleDirections().size());
        for (const glm::vec3& d : SampleDirections()) out.push_back(reach(d));
        return out;
    }
    // The largest difference between sampled reach and `reach`; stops early, returning a value above
    // `limit`, once one direction differs by more than `limit`.
    template <class Reach>
    static float Gap(const std::vector<float>& sampled, const Reach& reach, float limit = INFINITY) {
        const auto& directions = SampleDirections();
        float gap = 0;
        for (size_t i = 0; i < directions.size() && gap <= limit; ++i) {
            const float difference = sampled[i] - reach(directions[i]);
            gap = std::max(gap, difference < 0 ? -difference : difference);
        }
        return gap;
    }

    ConvexHull(std::vector<glm::vec3> corners, float margin, float deviation);

private:
    std::vector<glm::vec3> corners_;
    float margin_;
    float deviation_;
    unsigned serial_;
};

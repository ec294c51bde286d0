/*
 * Turns simple shapes into triangles and gathers them in one growing mesh. Round shapes first
 * write a 2D profile that Lathe revolves around y; boxes and the plane are laid out face by face
 * from edge vectors. Either way the part is made around the origin and handed to Append, which
 * places it, tints it and shifts its indices past the vertices already in mesh_. Build then copies
 * out what has gathered so far.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <vector>

#include "platform/core/Transform.h"

namespace {

// A point of a profile revolved around the y axis: distance from the axis, height, and the
// normal's (radial, up) components.
struct ProfilePoint {
    float radius;
    float y;
    float normalRadial;
    float normalUp;
};

// Revolves a profile given from top to bottom. Triangles wind so that their cross product points
// out of the surface, the convention every primitive here follows.
Mesh Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    Mesh m;
    const int rows = static_cast<int>(profile.size());
    // One column more than there are segments: the first and last share a position but carry u = 0
    // and u = 1, so a texture closes at the seam instead of running backwards across it.
    const int cols = segments + 1;
    m.vertices.reserve(static_cast<size_t>(rows * cols));
    for (size_t row = 0; row < profile.size(); ++row) {
        const ProfilePoint& p = profile[row];
        for (int j = 0; j < cols; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi), s = std::sin(phi);
            Vertex v;
            v.position = {p.radius * c, p.y, p.radius * s};
            v.normal = glm::normalize(glm::vec3(p.normalRadial * c, p.normalUp, p.normalRadial * s));
            v.uv = {static_cast<float>(j) / static_cast<float>(segments),
                    1.0f - static_cast<float>(row) / static_cast<float>(std::max(1, rows - 1))};
            m.vertices.push_back(v);
        }
    }
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j < segments; ++j) {
            // a and d lie on the upper row, b and c below them. On a pole row a and d coincide, or
            // b and c do, so each triangle tests the radius of the row that holds two of its
            // corners.
            const auto a = static_cast<uint32_t>(i * cols + j);
            const auto b = static_cast<uint32_t>((i + 1) * cols + j);
            const uint32_t c = b + 1;
            const uint32_t d = a + 1;
            // Rows that collapse onto the axis give zero-area triangles; skip them.
            if (profile[static_cast<size_t>(i)].radius > 0) m.indices.insert(m.indices.end(), {a, d, c});
            if (profile[static_cast<size_t>(i + 1)].radius > 0) m.indices.insert(m.indices.end(), {a, c, b});
        }
    }
    return m;
}

// Quarter-circle profile points of a sphere of `radius` from polar angle `from` to `to`, lifted by `lift`.
void AddArc(std::vector<ProfilePoint>& out, float radius, float from, float to, int steps, float lift) {
    for (int i = 0; i <= steps; ++i) {
        const float theta = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        const float s = std::sin(theta), c = std::cos(theta);
        // The sine of pi in float is about -8.7e-8, so it is snapped to put the pole exactly on
        // the axis, the value Lathe tests for. The normal keeps the raw sine.
        out.push_back({radius * (std::abs(s) < 1e-6f ? 0.0f : s), radius * c + lift, s, c});
    }
}

struct Face {
    glm::vec3 n, u, v;  // u × v = n
};
// Keeping u × v = n lets both box makers use one corner order for all six faces. For the first, y
// × z = x, so going along u and then v winds outwards.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

float Dot(glm::vec3 a, glm::vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Mesh MakeBox(glm::vec3 size) {
    Mesh m;
    const glm::vec3 h = size * 0.5f;
    for (const Face& f : kFaces) {
        const glm::vec3 c = f.n * std::abs(Dot(f.n, h));
        const glm::vec3 u = f.u * std::abs(Dot(f.u, h));
        const glm::vec3 v = f.v * std::abs(Dot(f.v, h));
        const auto base = static_cast<uint32_t>(m.vertices.size());
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        int corner = 0;
        for (glm::vec3 p : {c - u - v, c + u - v, c + u + v, c - u + v})
            m.vertices.push_back({p, f.n, glm::vec4(1), uvs[corner++]});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return m;
}

Mesh MakeRoundedBox(glm::vec3 size, float radius, int segments) {
    const glm::vec3 h = size * 0.5f;
    // A radius above the smallest half-extent would turn the inner box inside out, so it is cut: a
    // 1 × 0.2 × 1 box asked for 0.3 gets 0.1. A near-zero radius takes the plain box, as the
    // normals below come from offsets at least r long.
    const float r = std::min({radius, h.x, h.y, h.z});
    if (r <= 1e-4f) return MakeBox(size);
    const glm::vec3 inner = h - glm::vec3(r);
    const int k = std::max(2, segments / 6);
    // Coordinates along one axis of half-size `half`: dense over the rounded ends, one span across the flat.
    auto axis = [&](float half) {
        // For half = 1, r = 0.2 and k = 2 the result is -1, -0.94, -0.8, 0.8, 0.94, 1: three
        // coordinates round each end, and the step from -0.8 to 0.8 is the flat.
        std::vector<float> t;
        for (int i = 0; i <= k; ++i)
            t.push_back(-(half - r) -
                        r * std::cos(glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(k)));
        // With no flat span the two halves meet in one coordinate; a repeat would make slivers.
        for (int i = half - r > 1e-5f ? 0 : 1; i <= k; ++i)
            t.push_back((half - r) +
                        r * std::sin(glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(k)));
        return t;
    };
    Mesh m;
    for (const Face& f : kFaces) {
        const std::vector<float> tu = axis(std::abs(Dot(f.u, h)));
        const std::vector<float> tv = axis(std::abs(Dot(f.v, h)));
        const glm::vec3 c = f.n * std::abs(Dot(f.n, h));
        const auto base = static_cast<uint32_t>(m.vertices.size());
        const auto nu = static_cast<uint32_t>(tu.size()), nv = static_cast<uint32_t>(tv.size());
        for (float a : tu) {
            for (float b : tv) {
                const glm::vec3 p = c + f.u * a + f.v * b;
                // q is the point of the inner box nearest to p, and the surface lies r away from
                // it. On the flat of a face this gives back p itself; at the corner (1, 1, 1) with
                // r = 0.2, q is (0.8, 0.8, 0.8) and the vertex lands near 0.92 on each axis.
                // Neighbouring faces start from the same edge points, so their rounded edges meet.
                const glm::vec3 q = glm::clamp(p, -inner, inner);
                const glm::vec3 n = glm::normalize(p - q);
                const glm::vec2 uv((a - tu.front()) / (tu.back() - tu.front()),
                                   (b - tv.front()) / (tv.back() - tv.front()));
                m.vertices.push_back({q + n * r, n, glm::vec4(1), uv});
            }
        }
        for (uint32_t i = 0; i + 1 < nu; ++i) {
            for (uint32_t j = 0; j + 1 < nv; ++j) {
                const uint32_t a = base + i * nv + j, b = base + (i + 1) * nv + j;
                m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        }
    }
    return m;
}

}  // namespace

MeshBuilder& MeshBuilder::AddSphere(float radius, const Placement& at, glm::vec4 color) {
    std::vector<ProfilePoint> profile;
    AddArc(profile, radius, 0.0f, glm::pi<float>(), std::max(2, segments_ / 2), 0.0f);
    Append(Lathe(profile, segments_), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddBox(glm::vec3 size, const Placement& at, glm::vec4 color) {
    Append(MakeBox(size), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddRoundedBox(glm::vec3 size, float cornerRadius, const Placement& at,
                                        glm::vec4 color) {
    Append(MakeRoundedBox(size, cornerRadius, segments_), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddCylinder(float radius, float height, const Placement& at, glm::vec4 color) {
    const float y = height * 0.5f;
    // Duplicated rim rows give the caps their hard edge.
    const std::vector<ProfilePoint> profile = {
        {0, y, 0, 1},       {radius, y, 0, 1},   {radius, y, 1, 0},
        {radius, -y, 1, 0}, {radius, -y, 0, -1}, {0, -y, 0, -1},
    };
    Append(Lathe(profile, segments_), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddCapsule(float radius, float height, const Placement& at, glm::vec4 color) {
    // Half the length of the straight wall. Both arcs include the equator, so Lathe joins the rows
    // at +lift and -lift into that wall. Radius 0.3 and height 2 give 0.7; a height below twice
    // the radius gives 0, which leaves a sphere.
    const float lift = std::max(0.0f, height * 0.5f - radius);
    const int steps = std::max(2, segments_ / 4);
    std::vector<ProfilePoint> profile;
    AddArc(profile, radius, 0.0f, glm::half_pi<float>(), steps, lift);
    AddArc(profile, radius, glm::half_pi<float>(), glm::pi<float>(), steps, -lift);
    Append(Lathe(profile, segments_), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddCone(float radius, float height, const Placement& at, glm::vec4 color) {
    const float y = height * 0.5f;
    // Perpendicular to the slope, which runs (radius, -height) in the profile plane: radius 3 and
    // height 4 give (0.8, 0.6). The tip has one vertex per column, so its normals can turn with
    // the side.
    const glm::vec2 side = glm::normalize(glm::vec2(height, radius));
    const std::vector<ProfilePoint> profile = {
        {0, y, side.x, side.y},
        {radius, -y, side.x, side.y},
        {radius, -y, 0, -1},
        {0, -y, 0, -1},
    };
    Append(Lathe(profile, segments_), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddTorus(float majorRadius, float minorRadius, const Placement& at,
                                   glm::vec4 color) {
    std::vector<ProfilePoint> profile;
    const int steps = std::max(6, segments_ * 2 / 3);
    for (int i = 0; i <= steps; ++i) {
        // From the top, down the outside, back up the inside: the same orientation as a sphere's profile.
        const float a =
            glm::half_pi<float>() - glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
        profile.push_back(
            {majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a), std::cos(a), std::sin(a)});
    }
    Append(Lathe(profile, segments_), at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddPlane(glm::vec2 size, const Placement& at, glm::vec4 color) {
    Mesh m;
    // z comes before x because z × x = +y; swapping them would make the triangles face down.
    const glm::vec3 u(0, 0, size.y * 0.5f), v(size.x * 0.5f, 0, 0), n(0, 1, 0);
    // u runs along x, v along z, so a texture lies on the floor as it reads from above.
    const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    int corner = 0;
    for (glm::vec3 p : {-u - v, u - v, u + v, -u + v})
        m.vertices.push_back({p, n, glm::vec4(1), uvs[corner++]});
    m.indices = {0, 1, 2, 0, 2, 3};
    Append(m, at, color);
    return *this;
}

MeshBuilder& MeshBuilder::AddMesh(const Mesh& mesh, const Placement& at, glm::vec4 tint) {
    Append(mesh, at, tint);
    return *this;
}

MeshBuilder& MeshBuilder::AddShape(Primitive kind, glm::vec3 size, const Placement& at, glm::vec4 color,
                                   float param) {
    // Round primitives are built at unit radius and stretched to the box they must fill.
    Placement stretched = at;
    switch (kind) {
        case Primitive::Sphere:
            // The stretch multiplies the caller's scale, which Append applies before the rotation,
            // so it acts along the shape's own axes. A radius of 0.5 is a diameter of 1, so the
            // factor equals the wanted size.
            stretched.scale *= size;
            return AddSphere(0.5f, stretched, color);
        case Primitive::Box:
            return AddBox(size, at, color);
        case Primitive::RoundedBox:
            return AddRoundedBox(size, param, at, color);
        case Primitive::Cylinder:
            stretched.scale *= glm::vec3(size.x, 1.0f, size.z);
            return AddCylinder(0.5f, size.y, stretched, color);
        case Primitive::Capsule: {
            // The narrower side sets the diameter and the other is stretched: size (2, 4, 1)
            // builds radius 0.5 and height 4, then scales x by 2. The floor keeps the divisions
            // below from dividing by zero.
            const float d = std::max(1e-4f, std::min(size.x, size.z));
            stretched.scale *= glm::vec3(size.x / d, 1.0f, size.z / d);
            return AddCapsule(d * 0.5f, size.y, stretched, color);
        }
        case Primitive::Cone:
            stretched.scale *= glm::vec3(size.x, 1.0f, size.z);
            return AddCone(0.5f, size.y, stretched, color);
        case Primitive::Torus: {
            // The outer radius is major + tube, so major is what the tube leaves of half the
            // width. Size (2, 0.4, 3) with param 0.1 gives major 0.9, then scales y by 2 and z by
            // 1.5.
            const float tube = param > 0 ? param : size.y * 0.5f;
            const float major = std::max(1e-4f, size.x * 0.5f - tube);
            stretched.scale *= glm::vec3(1.0f, size.y / (2.0f * tube), size.z / size.x);
            return AddTorus(major, tube, stretched, color);
        }
        case Primitive::Plane:
            return AddPlane({size.x, size.z}, at, color);
    }
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Build(const std::string& name) const {
    // A copy, so the builder can take more parts and build again without changing a mesh it gave
    // out earlier.
    auto mesh = std::make_shared<Mesh>(mesh_);
    mesh->name = name;
    mesh->MarkChanged();
    return mesh;
}

void MeshBuilder::Append(const Mesh& part, const Placement& at, glm::vec4 tint) {
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), at.offset) *
                            glm::mat4_cast(Transform::Euler(at.rotation)) *
                            glm::scale(glm::mat4(1.0f), at.scale);
    // Under unequal scale the model matrix would tilt normals off the surface; the inverse
    // transpose keeps them perpendicular. With scale (2, 1, 1) the normal (0.71, 0.71, 0) becomes
    // (0.45, 0.89, 0) once normalised. The inverse needs non-zero scale components.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    // A mirroring scale turns the winding inside out; swap it back so faces still point outward.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    // Taken before the vertices are added: a part's indices count from 0 and must move past what
    // mesh_ already holds.
    const auto base = static_cast<uint32_t>(mesh_.vertices.size());
    for (const Vertex& v : part.vertices) {
        Vertex w;
        w.position = glm::vec3(model * glm::vec4(v.position, 1.0f));
        w.normal = glm::normalize(normalMatrix * v.normal);
        w.color = v.color * tint;
        w.uv = v.uv;
        mesh_.vertices.push_back(w);
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = base + part.indices[i], b = base + part.indices[i + 1],
                       c = base + part.indices[i + 2];
        if (mirrored)
            mesh_.indices.insert(mesh_.indices.end(), {a, c, b});
        else
            mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
}

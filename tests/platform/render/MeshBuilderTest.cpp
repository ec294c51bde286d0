/*
 * Builds meshes from primitives and checks their bounds, winding, normals and colours. A table
 * runs each shape through its own builder and compares the extent with the size asked for; the
 * other tests combine placed parts, put a finished mesh inside another, and build from nothing.
 * Shapes are judged by geometry and not by vertex counts, so a change in tessellation passes as
 * long as the outline and facing hold.
 */
#include "platform/render/MeshBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>

namespace {

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Every triangle must face the way its vertex normals say: that is what culling and lighting rely on.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    ASSERT_FALSE(m.vertices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        // A bad index ends this helper here, before the lookups below could read past the vertex
        // array.
        for (size_t k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size()) << what;
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        // The length of this vector is twice the triangle's area, so near zero its direction is
        // mostly rounding and says nothing about winding.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-7f) continue;  // slivers where a round part meets its axis
        // Only the sign matters, so the sum of the three normals serves as their average. Corners
        // (0,0,0), (1,0,0), (0,1,0) give a face of (0,0,1), which agrees with normals along +z;
        // with two corners swapped it is (0,0,-1) and counts as inward.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << what << ": triangles wound against their normals";
    for (const Vertex& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
}

struct PrimitiveCase {
    std::string name;
    std::function<void(MeshBuilder&)> add;
    glm::vec3 size;
};

TEST(MeshBuilder, PrimitivesHaveTheirSizeAndFaceOutward) {
    const PrimitiveCase cases[] = {
        {"sphere", [](MeshBuilder& b) { b.AddSphere(0.5f); }, {1, 1, 1}},
        {"box",
         [](MeshBuilder& b) {
             b.AddBox({1, 2, 3});
         },
         {1, 2, 3}},
        {"rounded box",
         [](MeshBuilder& b) {
             b.AddRoundedBox({1, 2, 3}, 0.3f);
         },
         {1, 2, 3}},
        {"rounded box, radius too big",
         [](MeshBuilder& b) {
             // A radius far beyond half the side must not swell the box: the bounds are still
             // expected to be 1 on each axis.
             b.AddRoundedBox({1, 1, 1}, 5.0f);
         },
         {1, 1, 1}},
        {"cylinder", [](MeshBuilder& b) { b.AddCylinder(0.5f, 2.0f); }, {1, 2, 1}},
        {"capsule", [](MeshBuilder& b) { b.AddCapsule(0.25f, 2.0f); }, {0.5f, 2, 0.5f}},
        {"cone", [](MeshBuilder& b) { b.AddCone(0.5f, 1.5f); }, {1, 1.5f, 1}},
        {"torus", [](MeshBuilder& b) { b.AddTorus(1.0f, 0.25f); }, {2.5f, 0.5f, 2.5f}},
        {"plane",
         [](MeshBuilder& b) {
             b.AddPlane({2, 4});
         },
         {2, 0, 4}},
        {"shape: ellipsoid",
         [](MeshBuilder& b) {
             b.AddShape(Primitive::Sphere, {1, 2, 3});
         },
         {1, 2, 3}},
        {"shape: flat capsule",
         [](MeshBuilder& b) {
             b.AddShape(Primitive::Capsule, {0.4f, 2, 0.8f});
         },
         {0.4f, 2, 0.8f}},
        {"shape: torus",
         [](MeshBuilder& b) {
             b.AddShape(Primitive::Torus, {2, 0.4f, 2});
         },
         {2, 0.4f, 2}},
        {"shape: cone",
         [](MeshBuilder& b) {
             b.AddShape(Primitive::Cone, {1, 3, 2});
         },
         {1, 3, 2}},
        {"mirrored",
         [](MeshBuilder& b) {
             // Mirroring one axis reverses the winding of a triangle relative to its mirrored
             // normals, so this case passes the facing check only if the builder compensates for
             // it.
             b.AddCone(0.5f, 1.0f, {.scale = {-1, 1, 1}});
         },
         {1, 1, 1}},
    };
    // The size tolerance grows with the diagonal: for {1, 2, 3} it is 0.02 * 3.74, about 0.075. A
    // new builder for each case keeps earlier shapes out of the bounds.
    for (const PrimitiveCase& c : cases) {
        MeshBuilder b(24);
        c.add(b);
        const auto mesh = b.Build(c.name);
        EXPECT_EQ(mesh->name, c.name);
        // Round outlines are polygons: their extent along an axis can be a little short of the circle.
        ExpectNear(mesh->bounds().size(), c.size, 0.02f * glm::length(c.size), c.name);
        ExpectNear(mesh->bounds().center(), glm::vec3(0), 1e-3f, c.name);
        ExpectWellFormed(*mesh, c.name);
    }
}

TEST(MeshBuilder, CombinesPlacedColouredParts) {
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    MeshBuilder b;
    b.AddBox({1, 1, 1}, {}, red).AddCapsule(0.25f, 2.0f, {.offset = {3, 0, 0}, .rotation = {0, 0, 90}}, blue);
    const auto mesh = b.Build();
    // The capsule lies along x after its quarter turn, from 2 to 4.
    ExpectNear(mesh->bounds().min, {-0.5f, -0.5f, -0.5f}, 1e-3f, "min");
    ExpectNear(mesh->bounds().max, {4.0f, 0.5f, 0.5f}, 1e-2f, "max");
    ExpectWellFormed(*mesh, "combined");
    // The box ends at x = 0.5 and the capsule starts at 2, so a split at 1 tells the parts apart
    // without relying on vertex order.
    for (const Vertex& v : mesh->vertices) {
        if (v.position.x < 1.0f)
            EXPECT_EQ(v.color, red);
        else
            EXPECT_EQ(v.color, blue);
    }

    // A finished mesh can be placed again inside another, with a tint.
    MeshBuilder outer;
    // The offset lifts the lowest point from -0.5 to 9.5.
    outer.AddMesh(*mesh, {.offset = {0, 10, 0}}, glm::vec4(0.5f));
    const auto moved = outer.Build();
    EXPECT_NEAR(moved->bounds().min.y, 9.5f, 1e-3f);
    EXPECT_FLOAT_EQ(moved->vertices.front().color.r, 0.5f);
    EXPECT_NE(moved->version(), 0u);
}

TEST(MeshBuilder, EmptyBuilderGivesEmptyMesh) {
    MeshBuilder b;
    EXPECT_TRUE(b.empty());
    const auto mesh = b.Build("nothing");
    EXPECT_TRUE(mesh->vertices.empty());
    // Without vertices the bounds must still have zero size, not the inverted extent that an
    // unfinished min/max search would leave.
    EXPECT_EQ(mesh->bounds().size(), glm::vec3(0));
}

}  // namespace

#pragma once
// Builds one mesh out of a few coloured primitives, each placed by an offset, a rotation and a scale.
// The object kinds describe their look as such a recipe:
//   MeshBuilder b;
//   b.AddCylinder(0.3f, 1.0f, {}, kRed).AddSphere(0.3f, {.offset = {0, 0.5f, 0}}, kWhite);
//   std::shared_ptr<Mesh> mesh = b.Build("bottle");
// Sizes are in metres; cylinders, capsules and cones stand along local y, the torus and the plane lie
// in the xz plane (the plane faces +y).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "platform/render/Mesh.h"

struct Placement {
    glm::vec3 offset{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees, applied z, then x, then y
    glm::vec3 scale{1.0f};
};

enum class Primitive { Sphere, Box, RoundedBox, Cylinder, Capsule, Cone, Torus, Plane };

class MeshBuilder {
public:
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // Segments around a round primitive's axis; rings scale with it.
    explicit MeshBuilder(int segments = 16) : segments_(segments < 3 ? 3 : segments) {}

    MeshBuilder& AddSphere(float radius, const Placement& at = {}, glm::vec4 color = kWhite);
    MeshBuilder& AddBox(glm::vec3 size, const Placement& at = {}, glm::vec4 color = kWhite);
    MeshBuilder& AddRoundedBox(glm::vec3 size, float cornerRadius, const Placement& at = {},
                               glm::vec4 color = kWhite);
    MeshBuilder& AddCylinder(float radius, float height, const Placement& at = {}, glm::vec4 color = kWhite);
    // height is the whole length, caps included (at least 2 × radius).
    MeshBuilder& AddCapsule(float radius, float height, const Placement& at = {}, glm::vec4 color = kWhite);
    // Base at -height/2, tip at +height/2.
    MeshBuilder& AddCone(float radius, float height, const Placement& at = {}, glm::vec4 color = kWhite);
    MeshBuilder& AddTorus(float majorRadius, float minorRadius, const Placement& at = {},
                          glm::vec4 color = kWhite);
    MeshBuilder& AddPlane(glm::vec2 size, const Placement& at = {}, glm::vec4 color = kWhite);
    // Another mesh's triangles, placed; with a colour its vertex colours are multiplied by it.
    MeshBuilder& AddMesh(const Mesh& mesh, const Placement& at = {}, glm::vec4 tint = kWhite);

    // One entry point for data-driven recipes: `size` is the primitive's bounding box (a sphere of
    // size (1, 2, 1) is an ellipsoid); `param` is the rounded box's corner radius or the torus's
    // tube radius.
    MeshBuilder& AddShape(Primitive kind, glm::vec3 size, const Placement& at = {}, glm::vec4 color = kWhite,
                          float param = 0.0f);

    bool empty() const { return mesh_.vertices.empty(); }
    std::shared_ptr<Mesh> Build(const std::string& name = {}) const;

private:
    // Appends `part` (built around the origin) transformed by `at`.
    void Append(const Mesh& part, const Placement& at, glm::vec4 tint);

    int segments_;
    Mesh mesh_;
};

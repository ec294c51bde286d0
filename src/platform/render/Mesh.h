#pragma once
// Triangle geometry with per-vertex normals and colours. Meshes are shared (std::shared_ptr): every
// object of one kind draws the same mesh, which is what lets the renderer batch them.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};  // texture coordinates, v up
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    explicit Mesh(std::string meshName = {}) : name(std::move(meshName)) {}

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Call after editing vertices or indices so the GPU copy is refreshed.
    void MarkChanged() {
        RecalculateBounds();
        ++version_;
    }
    unsigned version() const { return version_; }
    size_t triangleCount() const { return indices.size() / 3; }

private:
    Bounds bounds_;
    unsigned version_ = 0;
};

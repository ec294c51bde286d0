/*
 * Fits a mesh's box to its vertices: starts at the first, widens over the rest; no vertices give
 * zeros.
 */
#include "platform/render/Mesh.h"

#include <glm/common.hpp>

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = vertices.front().position;
    for (const Vertex& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

/*
 * Derives the normal matrix of a mesh instance, merges UI triangles into draw commands as they are
 * appended, and resets a frame's lists for refilling.
 */
#include "platform/render/FrameList.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

MeshInstance MeshInstance::Of(const glm::mat4& model) {
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // scales a normal's x by 0.5.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    return {model, n[0], n[1], n[2]};
}

void UiList::Clear() {
    active = false;
    screen = glm::vec2(1.0f);
    vertices.clear();
    commands.clear();
}

void UiList::AddTriangle(const Texture* texture, bool premultiplied, const glm::vec2 pos[3],
                         const glm::vec2 uv[3], glm::vec4 color) {
    const glm::vec4 colors[3] = {color, color, color};
    AddTriangle(texture, premultiplied, pos, uv, colors);
}

void UiList::AddTriangle(const Texture* texture, bool premultiplied, const glm::vec2 pos[3],
                         const glm::vec2 uv[3], const glm::vec4 colors[3]) {
    // Comparing with the last command alone preserves drawing order: textures A, B, A give three
    // commands. The new command's firstVertex must be read before its vertices are appended.
    if (commands.empty() || commands.back().texture != texture ||
        commands.back().premultiplied != premultiplied)
        commands.push_back({texture, premultiplied, static_cast<uint32_t>(vertices.size()), 0});
    for (int i = 0; i < 3; ++i) vertices.push_back({pos[i], uv[i], colors[i]});
    commands.back().vertexCount += 3;
}

// Leaves lighting and background at their previous values.
void FrameList::Clear() {
    size = glm::ivec2(1);
    batches.clear();
    instances.clear();
    shadow.enabled = false;
    shadow.lightViewProj = glm::mat4(1.0f);
    shadow.casters.clear();
    quads.clear();
    quadOrder.clear();
    particles.clear();
    cameras.clear();
    ui.Clear();
    texts.clear();
    textures.clear();
    pictures.clear();
    triangles = 0;
    particleCount = 0;
}

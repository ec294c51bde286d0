/*
 * Keeps a GL object for each mesh and texture the renderer uses, in two maps keyed by the
 * resource's address. Meshes enter on their first MeshFor call, textures only through Register;
 * after that a version mismatch decides when data is uploaded again. Lookups that find no texture
 * fall back to one white pixel made by Init, so Init comes before drawing. The map entries do not
 * free their GL names themselves, so Sweep, replacement and the destructor delete them explicitly.
 */
#include "platform/render/detail/GlResources.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/GlShaders.h"
#include "platform/render/detail/MipLevels.h"

namespace render::detail {

// GL ignores the name 0 when deleting, so entries without objects and a white texture that was
// never made need no check.
GlResources::~GlResources() {
    for (auto& [key, m] : meshes_) Release(m);
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
}

void GlResources::Init(bool cpuMipmaps) {
    cpuMipmaps_ = cpuMipmaps;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Resetting the entry puts vao back to 0 and version to ~0u, the two values that make MeshFor
// build new objects and upload again.
void GlResources::Release(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    GLuint b[] = {m.vbo, m.ibo};
    glDeleteBuffers(2, b);
    m = {};
}

// The reference points into the map: it survives later insertions, but not the Sweep that drops
// this mesh. The vertex array is left bound only when something was built or uploaded, so callers
// bind it themselves.
const GlMesh& GlResources::MeshFor(const std::shared_ptr<Mesh>& mesh) {
    GlMesh& g = meshes_[mesh.get()];
    // A freed mesh's address may come back for a new one: the weak owner tells them apart.
    if (g.vao && g.owner.lock() != mesh) Release(g);
    if (!g.vao) {
        g.owner = mesh;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        // glVertexAttribPointer records the buffer bound at the time of the call, so the vertex
        // buffer is bound before the pointers are set.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(kUv);
        glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(Vertex, uv)));
        // Seven consecutive locations from kModel0 advance once per instance instead of once per
        // vertex. The vertex array remembers this, so it is set only at creation.
        for (GLuint i = 0; i < 7; ++i) {
            glEnableVertexAttribArray(kModel0 + i);
            glVertexAttribDivisor(kModel0 + i, 1);
        }
    }
    if (g.version != mesh->version()) {
        // The index buffer binding belongs to the vertex array, so without this bind the index
        // upload below would go to another mesh's buffer.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                     GL_STATIC_DRAW);
        g.count = static_cast<GLsizei>(mesh->indices.size());
        g.version = mesh->version();
    }
    return g;
}

// CPU pixels are uploaded bottom row first, as GL counts rows.
GLuint GlResources::TextureFor(const Texture* texture) {
    if (!texture) return white_;
    auto it = textures_.find(texture);
    if (it == textures_.end()) return white_;  // GPU-only textures are registered when made
    GlTexture& g = it->second;
    // A GPU-only texture has no CPU pixels to send, so only its version is noted.
    if (g.version != texture->version() && !texture->gpuOnly()) Upload(g.id, *texture);
    g.version = texture->version();
    return g.id;
}

// A texture already known gets its name back without a refresh; changed pixels wait for
// TextureFor.
GLuint GlResources::Register(const std::shared_ptr<Texture>& texture) {
    GlTexture& g = textures_[texture.get()];
    if (g.id && g.owner.lock() != texture) {
        glDeleteTextures(1, &g.id);
        g = {};
    }
    if (!g.id) {
        glGenTextures(1, &g.id);
        g.owner = texture;
        if (!texture->gpuOnly()) Upload(g.id, *texture);
        g.version = texture->version();
    }
    return g.id;
}

GLuint GlResources::Find(const Texture& texture) const {
    auto it = textures_.find(&texture);
    return it == textures_.end() ? 0 : it->second.id;
}

void GlResources::Upload(GLuint id, const Texture& t) const {
    const auto w = static_cast<size_t>(t.width()), h = static_cast<size_t>(t.height());
    std::vector<uint8_t> flipped(t.pixels().size());
    // With h = 4, row 0 of the copy comes from row 3 of the source, and row 3 from row 0.
    for (size_t y = 0; y < h; ++y) std::memcpy(&flipped[y * w * 4], &t.pixels()[(h - 1 - y) * w * 4], w * 4);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    if (cpuMipmaps_) {
        int w = t.width(), h = t.height();
        // Runs until both sides are 1, since mipmapped sampling needs the full chain: 8x2 gives
        // 4x1, 2x1, 1x1. HalfLevel takes the size of the level it reads, so w and h are halved
        // after it.
        for (GLint level = 1; w > 1 || h > 1; ++level) {
            flipped = HalfLevel(flipped, w, h);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        }
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // Filter and wrap are set only here, so a change to smooth or repeat shows at the next upload.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void GlResources::AddMemory(RenderMemory& memory) const {
    for (const auto& [key, g] : meshes_) {
        const std::shared_ptr<Mesh> mesh = g.owner.lock();
        if (!mesh || !g.vao) continue;
        // Counted from the mesh's present arrays, once for the CPU side and once for the GPU copy.
        const size_t bytes = mesh->vertices.size() * sizeof(Vertex) + mesh->indices.size() * sizeof(uint32_t);
        memory.cpu += bytes;
        memory.gpu += bytes;
        ++memory.meshes;
    }
    for (const auto& [key, g] : textures_) {
        const std::shared_ptr<Texture> texture = g.owner.lock();
        if (!texture || !g.id) continue;
        const size_t level0 =
            static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4;
        // Uploaded pixels get a full mip chain, a third more; the renderer's own pictures have none.
        memory.gpu += texture->gpuOnly() ? level0 : level0 + level0 / 3;
        ++memory.textures;
    }
}

// GL names are deleted before the entry is erased, because erasing loses them; erase returns the
// next entry, so the loop advances only otherwise.
void GlResources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            Release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render::detail

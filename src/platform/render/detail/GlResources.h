#pragma once
// The GPU copies of meshes and textures, made on first use and refreshed when their version changes.
// Each copy holds a weak handle to its resource: a freed resource's copy is dropped by Sweep, and a new
// resource at a freed one's address is told apart. Needs the GL context current in every call,
// destruction included.

#include <memory>
#include <unordered_map>

#include "platform/render/RenderStats.h"
#include "platform/render/detail/Gl.h"

class Mesh;
class Texture;

namespace render::detail {

struct GlMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    unsigned version = ~0u;
};

class GlResources {
public:
    GlResources() = default;
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // With `cpuMipmaps`, a texture's smaller levels are made here instead of by the driver: a software
    // driver makes them by drawing, and compiles the shader that draws them (tens of milliseconds for
    // each kind of texture) at its first use, which is the first frame's.
    void Init(bool cpuMipmaps);

    // The mesh's vertex array, with the instance attributes enabled (BindInstances points them).
    const GlMesh& MeshFor(const std::shared_ptr<Mesh>& mesh);
    // Makes the texture known (its GL name), uploading CPU pixels.
    GLuint Register(const std::shared_ptr<Texture>& texture);
    // The GL name of a known texture, refreshed if its pixels changed; white for null or unknown.
    GLuint TextureFor(const Texture* texture);
    // 0 for a texture never registered.
    GLuint Find(const Texture& texture) const;
    GLuint white() const { return white_; }

    // Drops the copies whose resources are gone.
    void Sweep();
    // Adds what the live copies and their resources hold.
    void AddMemory(RenderMemory& memory) const;

private:
    struct GlTexture {
        std::weak_ptr<Texture> owner;
        GLuint id = 0;
        unsigned version = ~0u;
    };
    static void Release(GlMesh& m);
    void Upload(GLuint id, const Texture& t) const;

    std::unordered_map<const Mesh*, GlMesh> meshes_;
    std::unordered_map<const Texture*, GlTexture> textures_;
    GLuint white_ = 0;
    bool cpuMipmaps_ = false;
};

}  // namespace render::detail

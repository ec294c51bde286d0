#pragma once
// The OpenGL backend: draws a FrameList into the window's framebuffer — the background, the shadow map
// from the key light (kept while the casters rest), the lit batches as one instanced call each, the
// quads and particles of every camera, the UI on top — and photographs meshes into textures. Every GL
// call of the renderer is in this backend's files (render/detail/Gl*). Made and used with the GL
// context current; destroy it before the context.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FrameList.h"
#include "platform/render/RenderStats.h"
#include "platform/render/detail/Gl.h"
#include "platform/render/detail/GlResources.h"
#include "platform/render/detail/GlUiPass.h"
#include "platform/render/detail/ShadowCache.h"

namespace render::detail {

class GlBackend {
public:
    GlBackend() = default;
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Builds shaders and buffers; false with `error` set on failure.
    bool Init(int shadowMapSize, std::string& error);
    // Whether the context draws in software, where multisampling costs two to three times the frame.
    bool softwareRasterizer() const;

    // Draws the frame; through a multisampled target of `samples` per pixel, or straight into the window
    // with 0. Adds its draw calls, sprites and shadow passes to `stats`.
    void Draw(const FrameList& frame, int shadowMapSize, int samples, RenderStats& stats);

    // A square picture of the mesh turned by `angles`, on a transparent background (premultiplied).
    std::shared_ptr<Texture> RenderPicture(const std::shared_ptr<Mesh>& mesh, const Material* material,
                                           int size, glm::vec3 angles, const Lighting& lighting,
                                           RenderStats& stats);

    std::vector<uint8_t> ReadPixels(glm::ivec2 size) const;
    std::vector<uint8_t> ReadTexture(const Texture& texture);
    RenderMemory Memory() const;

private:
    struct LitUniforms {
        GLint viewProj, lightViewProj, color, mainTex, texScaleOffset, lightDir, lightColor, sky, ground,
            cameraPos, gloss, unlit, shadowStrength, receiveShadows, shadowMap, shadowTexel;
    };

    void DrawShadowMap(const FrameList& frame, int mapSize, RenderStats& stats);
    void DrawCamera(const FrameList& frame, const CameraPass& camera, float shadowStrength,
                    RenderStats& stats);
    void DrawBatches(const FrameList& frame, const CameraPass& camera, float shadowStrength,
                     RenderStats& stats);
    void DrawQuads(const FrameList& frame, const CameraPass& camera, RenderStats& stats);
    void DrawParticles(const FrameList& frame, const CameraPass& camera, RenderStats& stats);
    // One instanced call of the batch's mesh over its slice of the uploaded instances.
    void DrawInstanced(const MeshBatch& batch, RenderStats& stats);

    void UploadInstances(const MeshInstance* instances, size_t count);
    // Points the mesh's instance attributes at its batch's slice of the instance buffer.
    void BindInstances(size_t first) const;
    // The framebuffer the frame is drawn into: the window's, or a multisampled one of its size.
    GLuint SceneTarget(glm::ivec2 size, int samples);
    void EnsureShadowMap(int size);
    void SetLitFrame(const glm::mat4& viewProj, glm::vec3 cameraPos, const Lighting& light,
                     float shadowStrength) const;
    void SetMaterial(const Material& m, bool receiveShadows);

    GlResources resources_;
    GlUiPass ui_;
    ShadowCache shadowCache_;
    GLuint lit_ = 0, depth_ = 0, background_ = 0, quad_ = 0, particle_ = 0;
    LitUniforms u_{};
    GLint depthViewProj_ = -1, bgTop_ = -1, bgBottom_ = -1;
    GLint quadMvp_ = -1, quadRect_ = -1, quadUvRect_ = -1, quadTex_ = -1, quadColor_ = -1;
    GLint particleViewProj_ = -1, particleRight_ = -1, particleUp_ = -1;
    GLuint emptyVao_ = 0, quadVao_ = 0, quadVbo_ = 0, instanceVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    size_t instanceCapacity_ = 0, particleCapacity_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    glm::mat4 lightViewProj_{1.0f};  // of the map as drawn
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    glm::ivec2 sceneSize_{0};
    int sceneSamples_ = 0;
    std::shared_ptr<Material> defaultMaterial_;
    uint64_t frames_ = 0;
};

}  // namespace render::detail

#include "platform/render/Renderer.h"

#include <stb_image_write.h>
#include "platform/render/detail/Gl.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <initializer_list>
#include <map>
#include <unordered_map>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextRasterizer.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/GlShaders.h"
#include "platform/render/detail/UiBatch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace render::detail;

namespace {

Renderer* gActive = nullptr;

// Per-object data streamed for instanced drawing.
struct Instance {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;
};
static_assert(sizeof(Instance) == 100, "instance attributes assume a packed layout");

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    unsigned version = ~0u;
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
    unsigned version = ~0u;
};

struct TextEntry {
    std::shared_ptr<Texture> texture;
    uint64_t lastUsed = 0;
};

struct Batch {
    std::shared_ptr<Mesh> mesh;
    Material* material = nullptr;
    bool castShadows = true;
    bool receiveShadows = true;
    std::vector<Instance> instances;
    size_t firstInstance = 0;
};

struct Quad {
    Texture* texture = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 rect{0.0f};
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 color{1.0f};
    glm::vec3 position{0.0f};
    int order = 0;
};

struct ParticleInstance {
    glm::vec3 center;
    glm::vec4 color;
    float size;
};
static_assert(sizeof(ParticleInstance) == 32, "particle attributes assume a packed layout");

struct LitUniforms {
    GLint viewProj, lightViewProj, color, mainTex, texScaleOffset, lightDir, lightColor, sky, ground,
        cameraPos, gloss, unlit, shadowStrength, receiveShadows, shadowMap, shadowTexel;
};

glm::vec2 AnchorPivot(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
            return {0.0f, 1.0f};
        case TextAnchor::UpperCenter:
            return {0.5f, 1.0f};
        case TextAnchor::UpperRight:
            return {1.0f, 1.0f};
        case TextAnchor::MiddleLeft:
            return {0.0f, 0.5f};
        case TextAnchor::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAnchor::MiddleRight:
            return {1.0f, 0.5f};
        case TextAnchor::LowerLeft:
            return {0.0f, 0.0f};
        case TextAnchor::LowerCenter:
            return {0.5f, 0.0f};
        case TextAnchor::LowerRight:
            return {1.0f, 0.0f};
    }
    return {0.5f, 0.5f};
}

Instance MakeInstance(const glm::mat4& model) {
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    return {model, n[0], n[1], n[2]};
}

}  // namespace

struct Renderer::Impl {
    GLuint lit = 0, depth = 0, backgroundProgram = 0, quad = 0;
    LitUniforms u{};
    GLint depthViewProj = -1, bgTop = -1, bgBottom = -1;
    GLint quadMvp = -1, quadRect = -1, quadUvRect = -1, quadTex = -1, quadColor = -1;
    GLuint emptyVao = 0, quadVao = 0, quadVbo = 0, instanceVbo = 0;
    GLuint particleProgram = 0, particleVao = 0, particleVbo = 0;
    GLint particleViewProj = -1, particleRight = -1, particleUp = -1;
    size_t particleCapacity = 0;
    size_t instanceCapacity = 0;
    GLuint whiteTexture = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // multisampled target, resolved into the window
    glm::ivec2 sceneSize{0};
    int sceneSamples = 0;
    int shadowSize = 0;
    glm::mat4 lightViewProj{1.0f};
    std::vector<const Mesh*> lastCasterMeshes;  // mesh, then instance count, per casting batch
    std::vector<Instance> lastCasters;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::unordered_map<std::string, TextEntry> texts;
    std::shared_ptr<Material> defaultMaterial = Material::Create("Default");
    UiBatch ui;
    uint64_t frame = 0;

    bool hasContext =
        false;  // set once Init ran; without it there is nothing to free, nor a context to free it in

    ~Impl() {
        if (!hasContext) return;
        for (auto& [key, m] : meshes) Release(m);
        for (auto& [key, t] : textures) glDeleteTextures(1, &t.id);
        GLuint buffers[] = {quadVbo, instanceVbo, particleVbo};
        glDeleteBuffers(3, buffers);
        GLuint arrays[] = {emptyVao, quadVao, particleVao};
        glDeleteVertexArrays(3, arrays);
        glDeleteTextures(1, &whiteTexture);
        glDeleteTextures(1, &shadowTexture);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteFramebuffers(1, &sceneFbo);
        GLuint scene[] = {sceneColor, sceneDepth};
        glDeleteRenderbuffers(2, scene);
        for (GLuint p : {lit, depth, backgroundProgram, quad, particleProgram}) glDeleteProgram(p);
    }

    // A text's rasterised image, kept while it is drawn; null when the font is missing.
    Texture* TextTexture(const std::vector<TextLine>& lines, const std::string& key, float pixelsPerUnit,
                         TextAlignment alignment, float lineSpacing) {
        TextEntry& entry = texts[key];
        if (!entry.texture) {
            TextImage image = TextRasterizer::Shared().Render(lines, pixelsPerUnit, glm::vec4(1.0f),
                                                              alignment, lineSpacing);
            if (image.empty()) {
                texts.erase(key);
                return nullptr;
            }
            entry.texture = std::make_shared<Texture>(image.width, image.height, std::move(image.rgba));
            entry.texture->repeat = false;
        }
        entry.lastUsed = frame;
        Register(entry.texture);
        return entry.texture.get();
    }

    static void Release(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint b[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, b);
        m = {};
    }

    const GpuMesh& MeshFor(const std::shared_ptr<Mesh>& mesh) {
        GpuMesh& g = meshes[mesh.get()];
        // A freed mesh's address may come back for a new one: the weak owner tells them apart.
        if (g.vao && g.owner.lock() != mesh) Release(g);
        if (!g.vao) {
            g.owner = mesh;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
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
            for (GLuint i = 0; i < 7; ++i) {
                glEnableVertexAttribArray(kModel0 + i);
                glVertexAttribDivisor(kModel0 + i, 1);
            }
        }
        if (g.version != mesh->version()) {
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                         mesh->vertices.data(), GL_STATIC_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                         mesh->indices.data(), GL_STATIC_DRAW);
            g.count = static_cast<GLsizei>(mesh->indices.size());
            g.version = mesh->version();
        }
        return g;
    }

    // The GL name of a texture; CPU pixels are uploaded bottom row first, as GL counts rows.
    GLuint TextureFor(const Texture* texture) {
        if (!texture) return whiteTexture;
        auto it = textures.find(texture);
        if (it == textures.end()) return whiteTexture;  // GPU-only textures are registered when made
        GpuTexture& g = it->second;
        if (g.version != texture->version() && !texture->gpuOnly()) Upload(g.id, *texture);
        g.version = texture->version();
        return g.id;
    }

    GLuint Register(const std::shared_ptr<Texture>& texture) {
        GpuTexture& g = textures[texture.get()];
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

    static void Upload(GLuint id, const Texture& t) {
        const auto w = static_cast<size_t>(t.width()), h = static_cast<size_t>(t.height());
        std::vector<uint8_t> flipped(t.pixels().size());
        for (size_t y = 0; y < h; ++y)
            std::memcpy(&flipped[y * w * 4], &t.pixels()[(h - 1 - y) * w * 4], w * 4);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.smooth ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Drops GPU copies whose resources are gone.
    void Sweep() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                Release(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > 120)
                it = texts.erase(it);
            else
                ++it;
        }
    }

    void UploadInstances(const std::vector<Instance>& all) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t bytes = std::max<size_t>(all.size(), 1) * sizeof(Instance);
        if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
        // Orphaning the store lets the driver keep drawing last frame's data while we write this frame's.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        if (!all.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(all.size() * sizeof(Instance)),
                            all.data());
    }

    // Points the mesh's instance attributes at its batch's slice of the instance buffer.
    void BindInstances(size_t first) const {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        const size_t base = first * sizeof(Instance);
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
        for (GLuint i = 0; i < 3; ++i)
            glVertexAttribPointer(kNormal0 + i, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + sizeof(glm::mat4) + i * sizeof(glm::vec3)));
    }

    // The framebuffer the frame is drawn into: the window's, or a multisampled one of its size.
    GLuint SceneTarget(glm::ivec2 size, int samples) {
        if (samples <= 0) return 0;
        if (sceneFbo && sceneSize == size && sceneSamples == samples) return sceneFbo;
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenRenderbuffers(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        sceneSize = size;
        sceneSamples = samples;
        return complete ? sceneFbo : 0;
    }

    void EnsureShadowMap(int size) {
        if (shadowTexture && shadowSize == size) return;
        if (!shadowTexture) glGenTextures(1, &shadowTexture);
        if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }

    void SetLitFrame(const glm::mat4& viewProj, glm::vec3 cameraPos, const Lighting& light,
                     float shadowStrength) const {
        glUseProgram(lit);
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(u.lightDir, 1, glm::value_ptr(glm::normalize(light.direction)));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(u.sky, 1, glm::value_ptr(light.sky));
        glUniform3fv(u.ground, 1, glm::value_ptr(light.ground));
        glUniform3fv(u.cameraPos, 1, glm::value_ptr(cameraPos));
        glUniform1f(u.shadowStrength, shadowStrength);
        glUniform2f(u.shadowTexel, 1.0f / static_cast<float>(std::max(1, shadowSize)),
                    1.0f / static_cast<float>(std::max(1, shadowSize)));
        glUniform1i(u.mainTex, 0);
        glUniform1i(u.shadowMap, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glActiveTexture(GL_TEXTURE0);
    }

    void SetMaterial(const Material& m, bool receiveShadows) {
        glUniform4fv(u.color, 1, glm::value_ptr(m.color));
        glUniform4f(u.texScaleOffset, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                    m.mainTextureOffset.y);
        glUniform1f(u.gloss, m.glossiness);
        glUniform1f(u.unlit, m.unlit ? 1.0f : 0.0f);
        glUniform1f(u.receiveShadows, receiveShadows ? 1.0f : 0.0f);
        GLuint tex = whiteTexture;
        if (m.mainTexture) {
            Register(m.mainTexture);
            tex = TextureFor(m.mainTexture.get());
        }
        glBindTexture(GL_TEXTURE_2D, tex);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (gActive == this) gActive = nullptr;
}

Renderer* Renderer::Active() {
    return gActive;
}

bool Renderer::Init(std::string& error) {
    Impl& r = *impl_;
    r.hasContext = true;
    r.lit = BuildProgram(kLitVertex, kLitFragment, error);
    if (!r.lit) return false;
    r.depth = BuildProgram(kDepthVertex, kDepthFragment, error);
    if (!r.depth) return false;
    r.backgroundProgram = BuildProgram(kBackgroundVertex, kBackgroundFragment, error);
    if (!r.backgroundProgram) return false;
    r.quad = BuildProgram(kQuadVertex, kQuadFragment, error);
    if (!r.quad) return false;
    r.particleProgram = BuildProgram(kParticleVertex, kParticleFragment, error);
    if (!r.particleProgram) return false;
    r.particleViewProj = glGetUniformLocation(r.particleProgram, "uViewProj");
    r.particleRight = glGetUniformLocation(r.particleProgram, "uRight");
    r.particleUp = glGetUniformLocation(r.particleProgram, "uUp");
    glGenVertexArrays(1, &r.particleVao);
    glGenBuffers(1, &r.particleVbo);
    glBindVertexArray(r.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
    {
        const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, center)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleInstance, size)));
        for (GLuint i = 0; i < 3; ++i) glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);

    auto at = [&](const char* name) { return glGetUniformLocation(r.lit, name); };
    r.u = {at("uViewProj"),       at("uLightViewProj"),  at("uColor"),      at("uMainTex"),
           at("uTexScaleOffset"), at("uLightDir"),       at("uLightColor"), at("uSkyColor"),
           at("uGroundColor"),    at("uCameraPos"),      at("uGloss"),      at("uUnlit"),
           at("uShadowStrength"), at("uReceiveShadows"), at("uShadowMap"),  at("uShadowTexel")};
    r.depthViewProj = glGetUniformLocation(r.depth, "uViewProj");
    r.bgTop = glGetUniformLocation(r.backgroundProgram, "uTop");
    r.bgBottom = glGetUniformLocation(r.backgroundProgram, "uBottom");
    r.quadMvp = glGetUniformLocation(r.quad, "uMvp");
    r.quadRect = glGetUniformLocation(r.quad, "uRect");
    r.quadUvRect = glGetUniformLocation(r.quad, "uUvRect");
    r.quadTex = glGetUniformLocation(r.quad, "uTex");
    r.quadColor = glGetUniformLocation(r.quad, "uColor");

    glGenVertexArrays(1, &r.emptyVao);
    glGenBuffers(1, &r.instanceVbo);
    glGenVertexArrays(1, &r.quadVao);
    glGenBuffers(1, &r.quadVbo);
    glBindVertexArray(r.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.quadVbo);
    const float corners[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);

    glGenTextures(1, &r.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, r.whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    r.EnsureShadowMap(shadowMapSize);
    if (!r.ui.Init(error)) return false;
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (rendererName.find(software) != std::string::npos) multisample = 0;
    gActive = this;
    return true;
}

void Renderer::EnsurePicture(Sprite& sprite) {
    if (!sprite.isPicture() || sprite.texture) return;
    sprite.texture = RenderPicture(sprite.pictureMesh, sprite.pictureMaterial.get(), sprite.pictureSize,
                                   sprite.pictureAngles);
    sprite.uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
}

std::shared_ptr<Texture> Renderer::RenderPicture(const std::shared_ptr<Mesh>& mesh, const Material* material,
                                                 int size, glm::vec3 angles) {
    Impl& r = *impl_;
    size = std::clamp(size, 8, 2048);
    auto texture = std::make_shared<Texture>(size, size);
    texture->premultipliedAlpha = true;
    const GLuint target = r.Register(texture);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!mesh || mesh->indices.empty()) return texture;

    // Whoever called keeps their target and viewport.
    GLint previousFbo = 0, previousViewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
    glGetIntegerv(GL_VIEWPORT, previousViewport);

    // Drawn at twice the size and filtered down, for smooth edges without a multisampled target.
    const int big = size * 2;
    GLuint fbos[2], buffers[2];
    glGenFramebuffers(2, fbos);
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, big, big);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, big, big);
    glBindFramebuffer(GL_FRAMEBUFFER, fbos[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);

    const glm::mat4 rotation = glm::mat4_cast(Transform::Euler(angles));
    const Bounds& b = mesh->bounds();
    const glm::mat4 model = rotation * glm::translate(glm::mat4(1.0f), -b.center());
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                               (i & 4) ? b.max.z : b.min.z);
        const glm::vec3 p = glm::vec3(model * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float half = std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f}) * 0.5f * 1.06f;
    const float depth = std::max(glm::length(hi - lo), 1e-3f);
    const glm::vec3 eye(0.0f, 0.0f, -depth * 2.0f);
    const glm::mat4 view = glm::lookAtLH(eye, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::orthoLH_NO(-half, half, -half, half, 0.01f, depth * 4.0f);

    glViewport(0, 0, big, big);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);

    const GpuMesh& g = r.MeshFor(mesh);
    r.UploadInstances({MakeInstance(model)});
    r.SetLitFrame(proj * view, eye, lighting, 0.0f);
    r.SetMaterial(material ? *material : *r.defaultMaterial, false);
    glBindVertexArray(g.vao);
    r.BindInstances(0);
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, 1);
    ++stats_.drawCalls;
    ++stats_.pictures;

    glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
    glBlitFramebuffer(0, 0, big, big, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, buffers);
    glBindTexture(GL_TEXTURE_2D, target);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindVertexArray(0);
    return texture;
}

void Renderer::Render(World& world, glm::ivec2 drawableSize) {
    Impl& r = *impl_;
    stats_ = {};
    ++r.frame;
    if (r.frame % 60 == 0) r.Sweep();
    const int width = std::max(1, drawableSize.x), height = std::max(1, drawableSize.y);

    std::vector<Camera*> cameras;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->enabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras) c->SetScreenSize(width, height);

    // Group the mesh renderers by what they draw with; each group is one instanced call.
    std::vector<Batch> batches;
    std::map<std::tuple<const Mesh*, const Material*, bool, bool>, size_t> batchIndex;
    glm::vec3 sceneMin(1e9f), sceneMax(-1e9f);
    for (MeshRenderer* mr : world.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled()) continue;
        const MeshFilter* filter = mr->gameObject->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh || filter->sharedMesh->indices.empty()) continue;
        Material* material = mr->sharedMaterial ? mr->sharedMaterial.get() : r.defaultMaterial.get();
        const auto key = std::make_tuple(filter->sharedMesh.get(), static_cast<const Material*>(material),
                                         mr->castShadows, mr->receiveShadows);
        auto [it, added] = batchIndex.emplace(key, batches.size());
        if (added)
            batches.push_back({filter->sharedMesh, material, mr->castShadows, mr->receiveShadows, {}, 0});
        const glm::mat4 model = mr->transform->localToWorldMatrix();
        batches[it->second].instances.push_back(MakeInstance(model));
        const Bounds& b = filter->sharedMesh->bounds();
        const glm::vec3 center = glm::vec3(model * glm::vec4(b.center(), 1.0f));
        const glm::mat3 linear(model);
        const glm::vec3 e = b.extents();
        const glm::vec3 reach =
            glm::abs(linear[0]) * e.x + glm::abs(linear[1]) * e.y + glm::abs(linear[2]) * e.z;
        sceneMin = glm::min(sceneMin, center - reach);
        sceneMax = glm::max(sceneMax, center + reach);
    }
    // Opaque first, small things before the big floor and walls so that the depth test spares the
    // floor's pixels under them; see-through batches last, over what lies behind them.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        if (a.material->transparent() != b.material->transparent()) return b.material->transparent();
        return glm::length(a.mesh->bounds().size()) < glm::length(b.mesh->bounds().size());
    });

    // Sprites and 3D texts; pictures are made now, before the frame's passes begin.
    std::vector<Quad> quads;
    for (SpriteRenderer* sr : world.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->enabled() || !sr->sprite) continue;
        Sprite& sprite = *sr->sprite;
        EnsurePicture(sprite);
        if (!sprite.texture) continue;
        r.Register(sprite.texture);
        const glm::vec2 size = sprite.worldSize();
        Quad q;
        q.texture = sprite.texture.get();
        q.model = sr->transform->localToWorldMatrix();
        q.rect = {-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
        q.uvRect = sprite.uvRect;
        if (sr->flipX) q.uvRect = {q.uvRect.x + q.uvRect.z, q.uvRect.y, -q.uvRect.z, q.uvRect.w};
        if (sr->flipY) q.uvRect = {q.uvRect.x, q.uvRect.y + q.uvRect.w, q.uvRect.z, -q.uvRect.w};
        q.color = sr->color;
        q.position = sr->transform->position();
        q.order = sr->sortingOrder;
        quads.push_back(q);
    }
    for (TextMesh* tm : world.FindObjectsOfType<TextMesh>()) {
        if (!tm->enabled() || tm->text.empty()) continue;
        const std::string key = "mesh\x1f" + tm->text + '\x1f' + std::to_string(tm->fontSize) + '\x1f' +
                                std::to_string(static_cast<int>(tm->alignment));
        Texture* texture = r.TextTexture(Text::Parse(tm->text, static_cast<float>(tm->fontSize)), key, 1.0f,
                                         tm->alignment, 1.0f);
        if (!texture) continue;
        const float perPixel = tm->characterSize / 10.0f;
        const glm::vec2 size(static_cast<float>(texture->width()) * perPixel,
                             static_cast<float>(texture->height()) * perPixel);
        const glm::vec2 pivot = AnchorPivot(tm->anchor);
        Quad q;
        q.texture = texture;
        q.model = tm->transform->localToWorldMatrix();
        q.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        q.color = tm->color;
        q.position = tm->transform->position();
        quads.push_back(q);
    }

    // Every live particle of every system, drawn together.
    std::vector<ParticleInstance> sparks;
    for (ParticleSystem* ps : world.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const glm::vec4 color = ps->ParticleColor(p);
            if (color.a <= 0.0f || p.size <= 0.0f) continue;
            sparks.push_back({ps->ParticleWorldPosition(p), color, p.size});
        }
    }
    stats_.particles = static_cast<int>(sparks.size());

    std::vector<Instance> all;
    for (Batch& b : batches) {
        b.firstInstance = all.size();
        all.insert(all.end(), b.instances.begin(), b.instances.end());
        stats_.instances += static_cast<int>(b.instances.size());
        stats_.triangles += static_cast<int>(b.instances.size() * b.mesh->triangleCount());
    }
    stats_.batches = static_cast<int>(batches.size());
    for (Batch& b : batches) r.MeshFor(b.mesh);
    r.UploadInstances(all);

    // Shadow pass: depth from the key light of everything that casts.
    const bool anyCaster =
        std::any_of(batches.begin(), batches.end(), [](const Batch& b) { return b.castShadows; });
    const bool shadows = lighting.shadowStrength > 0 && anyCaster;
    // A resting pile casts the same shadow as last frame: keep the map rather than draw it again.
    std::vector<const Mesh*> casterMeshes;
    std::vector<Instance> casters;
    if (shadows) {
        for (const Batch& b : batches) {
            if (!b.castShadows) continue;
            casterMeshes.push_back(b.mesh.get());
            casterMeshes.push_back(reinterpret_cast<const Mesh*>(b.instances.size()));
            casters.insert(casters.end(), b.instances.begin(), b.instances.end());
        }
    }
    // The key light's view, fitted around the scene.
    const glm::vec3 center = (sceneMin + sceneMax) * 0.5f;
    const float radius = std::clamp(glm::length(sceneMax - sceneMin) * 0.5f, 0.5f, 60.0f);
    const glm::vec3 dir = glm::normalize(lighting.direction);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightViewProj =
        glm::orthoLH_NO(-radius, radius, -radius, radius, radius * 0.5f, radius * 3.5f) *
        glm::lookAtLH(center - dir * radius * 2.0f, center, up);
    const bool shadowsUnchanged =
        shadows && r.shadowSize == shadowMapSize && r.lightViewProj == lightViewProj &&
        r.lastCasterMeshes == casterMeshes && r.lastCasters.size() == casters.size() &&
        std::memcmp(r.lastCasters.data(), casters.data(), casters.size() * sizeof(Instance)) == 0;
    if (shadows && !shadowsUnchanged) {
        r.lastCasterMeshes = std::move(casterMeshes);
        r.lastCasters = std::move(casters);
        r.lightViewProj = lightViewProj;
        ++stats_.shadowPasses;
        r.EnsureShadowMap(shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
        glViewport(0, 0, r.shadowSize, r.shadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(r.depth);
        glUniformMatrix4fv(r.depthViewProj, 1, GL_FALSE, glm::value_ptr(r.lightViewProj));
        for (const Batch& b : batches) {
            if (!b.castShadows) continue;
            const GpuMesh& g = r.MeshFor(b.mesh);
            glBindVertexArray(g.vao);
            r.BindInstances(b.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++stats_.drawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    const GLuint target = r.SceneTarget({width, height}, multisample);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(r.backgroundProgram);
    glUniform3fv(r.bgTop, 1, glm::value_ptr(background.top));
    glUniform3fv(r.bgBottom, 1, glm::value_ptr(background.bottom));
    glBindVertexArray(r.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    for (size_t ci = 0; ci < cameras.size(); ++ci) {
        Camera& cam = *cameras[ci];
        if (ci > 0) glClear(GL_DEPTH_BUFFER_BIT);
        const glm::mat4 viewProj = cam.projectionMatrix() * cam.viewMatrix();
        const glm::vec3 eye = cam.transform->position();

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // The world is left-handed, so outward faces wind clockwise on screen.
        glFrontFace(GL_CW);
        r.SetLitFrame(viewProj, eye, lighting, shadows ? lighting.shadowStrength : 0.0f);
        for (const Batch& b : batches) {
            const bool blend = b.material->transparent();
            if (blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            r.SetMaterial(*b.material, b.receiveShadows);
            const GpuMesh& g = r.MeshFor(b.mesh);
            glBindVertexArray(g.vao);
            r.BindInstances(b.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++stats_.drawCalls;
        }
        glDepthMask(GL_TRUE);

        if (!quads.empty()) {
            // Back to front within a sorting order, so overlapping see-through edges blend right.
            std::vector<std::pair<float, const Quad*>> order;
            for (const Quad& q : quads)
                order.push_back({glm::dot(q.position - eye, cam.transform->forward()), &q});
            std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                if (a.second->order != b.second->order) return a.second->order < b.second->order;
                return a.first > b.first;
            });
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            glUseProgram(r.quad);
            glUniform1i(r.quadTex, 0);
            glBindVertexArray(r.quadVao);
            for (const auto& [distance, q] : order) {
                glm::vec4 color = q->color;
                if (q->texture->premultipliedAlpha) {
                    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                    color = glm::vec4(glm::vec3(color) * color.a, color.a);
                } else {
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                }
                const glm::mat4 mvp = viewProj * q->model;
                glUniformMatrix4fv(r.quadMvp, 1, GL_FALSE, glm::value_ptr(mvp));
                glUniform4fv(r.quadRect, 1, glm::value_ptr(q->rect));
                glUniform4fv(r.quadUvRect, 1, glm::value_ptr(q->uvRect));
                glUniform4fv(r.quadColor, 1, glm::value_ptr(color));
                glBindTexture(GL_TEXTURE_2D, r.TextureFor(q->texture));
                glDrawArrays(GL_TRIANGLES, 0, 6);
                ++stats_.drawCalls;
                ++stats_.sprites;
            }
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }

        if (!sparks.empty()) {
            // Back to front, so that the soft edges blend over what lies behind them.
            const glm::vec3 forward = cam.transform->forward();
            std::sort(sparks.begin(), sparks.end(),
                      [&](const ParticleInstance& a, const ParticleInstance& b) {
                          return glm::dot(a.center - eye, forward) > glm::dot(b.center - eye, forward);
                      });
            glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
            const size_t bytes = sparks.size() * sizeof(ParticleInstance);
            if (bytes > r.particleCapacity) r.particleCapacity = std::max(bytes, r.particleCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.particleCapacity), nullptr,
                         GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sparks.data());
            glDisable(GL_CULL_FACE);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(r.particleProgram);
            glUniformMatrix4fv(r.particleViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
            glUniform3fv(r.particleRight, 1, glm::value_ptr(cam.transform->right()));
            glUniform3fv(r.particleUp, 1, glm::value_ptr(cam.transform->up()));
            glBindVertexArray(r.particleVao);
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(sparks.size()));
            ++stats_.drawCalls;
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
    }
    DrawUi(glm::vec2(static_cast<float>(width), static_cast<float>(height)));
    if (target) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glBindVertexArray(0);
}

namespace {
TextAlignment HorizontalOf(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperLeft:
        case TextAnchor::MiddleLeft:
        case TextAnchor::LowerLeft:
            return TextAlignment::Left;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TextAlignment::Right;
        default:
            return TextAlignment::Center;
    }
}
}  // namespace

void Renderer::DrawUi(glm::vec2 screen) {
    Impl& r = *impl_;
    const std::vector<Canvas*> canvases = Canvas::Roots();
    if (canvases.empty()) return;
    // Pictures are drawn offscreen; make them before the UI's state is set up.
    for (Canvas* canvas : canvases)
        for (Graphic* g : canvas->Graphics())
            if (auto* image = dynamic_cast<Image*>(g); image && image->sprite) EnsurePicture(*image->sprite);
    r.ui.Begin(screen);
    for (Canvas* canvas : canvases) {
        canvas->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        canvas->UpdateLayout();
        for (Graphic* g : canvas->Graphics()) {
            const std::array<glm::vec2, 4> q = g->ScreenCorners();  // LL, UL, UR, LR
            const glm::vec2 across = q[3] - q[0], up = q[1] - q[0];
            // A point of the element's rectangle in its normalized space, on screen.
            auto place = [&](glm::vec2 n) { return q[0] + across * n.x + up * n.y; };
            glm::vec4 color = g->drawColor();
            if (g->material) color *= g->material->color;
            if (color.a <= 0.0f) continue;

            if (auto* image = dynamic_cast<Image*>(g)) {
                GLuint texture = r.whiteTexture;
                bool premultiplied = false;
                glm::vec4 uvRect(0, 0, 1, 1);
                glm::vec2 lo(0.0f), span(1.0f);
                if (image->sprite) {
                    EnsurePicture(*image->sprite);
                    if (const auto& t = image->sprite->texture) {
                        r.Register(t);
                        texture = r.TextureFor(t.get());
                        premultiplied = t->premultipliedAlpha;
                        uvRect = image->sprite->uvRect;
                        const glm::vec2 px = image->sprite->pixelSize();
                        const float w = glm::length(across), h = glm::length(up);
                        if (image->preserveAspect && px.x > 0 && px.y > 0 && w > 0 && h > 0) {
                            // Fit inside the rectangle, centred, keeping the picture's shape.
                            const float scale = std::min(w / px.x, h / px.y);
                            span = glm::vec2(px.x * scale / w, px.y * scale / h);
                            lo = (glm::vec2(1.0f) - span) * 0.5f;
                        }
                    }
                }
                const std::vector<glm::vec2> tris = image->FillTriangles();
                for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                    glm::vec2 pos[3], uv[3];
                    for (int k = 0; k < 3; ++k) {
                        const glm::vec2 n = tris[i + static_cast<size_t>(k)];
                        pos[k] = place(lo + n * span);
                        uv[k] = glm::vec2(uvRect.x, uvRect.y) + n * glm::vec2(uvRect.z, uvRect.w);
                    }
                    r.ui.Add(texture, premultiplied, pos, uv, color);
                }
                continue;
            }

            if (auto* text = dynamic_cast<Text*>(g)) {
                if (text->text.empty()) continue;
                const RectTransform* rt = g->rectTransform();
                const float unitsWide = rt->rect().width();
                const float pixelsPerUnit =
                    unitsWide > 0 ? glm::length(across) / unitsWide : canvas->scaleFactor();
                if (pixelsPerUnit <= 0) continue;
                const TextAlignment align = HorizontalOf(text->alignment);
                const std::string key = "ui\x1f" + text->text + '\x1f' + std::to_string(text->fontSize) +
                                        '\x1f' + std::to_string(std::lround(pixelsPerUnit * 1000.0f)) +
                                        '\x1f' + std::to_string(static_cast<int>(align)) + '\x1f' +
                                        std::to_string(text->lineSpacing) + (text->richText ? "r" : "p");
                Texture* t = r.TextTexture(text->Lines(), key, pixelsPerUnit, align, text->lineSpacing);
                if (!t) continue;
                const float w = glm::length(across), h = glm::length(up);
                if (w <= 0 || h <= 0) continue;
                const glm::vec2 size(static_cast<float>(t->width()) / w, static_cast<float>(t->height()) / h);
                const int a = static_cast<int>(text->alignment);
                const int column = a % 3, row = a / 3;  // row 0 upper, 2 lower
                const glm::vec2 lo(column == 0   ? 0.0f
                                   : column == 1 ? (1.0f - size.x) * 0.5f
                                                 : 1.0f - size.x,
                                   row == 0   ? 1.0f - size.y
                                   : row == 1 ? (1.0f - size.y) * 0.5f
                                              : 0.0f);
                glm::vec2 corner[4] = {place(lo), place(lo + glm::vec2(0, size.y)), place(lo + size),
                                       place(lo + glm::vec2(size.x, 0))};
                // Whole pixels keep an upright text sharp.
                if (std::abs(across.y) < 1e-3f && std::abs(up.x) < 1e-3f) {
                    const glm::vec2 shift = glm::round(corner[0]) - corner[0];
                    for (glm::vec2& c : corner) c += shift;
                }
                const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
                const glm::vec2 p1[3] = {corner[0], corner[1], corner[2]}, u1[3] = {uvs[0], uvs[1], uvs[2]};
                const glm::vec2 p2[3] = {corner[0], corner[2], corner[3]}, u2[3] = {uvs[0], uvs[2], uvs[3]};
                const GLuint id = r.TextureFor(t);
                r.ui.Add(id, false, p1, u1, color);
                r.ui.Add(id, false, p2, u2, color);
            }
        }
    }
    stats_.drawCalls += r.ui.End();
}

std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 size) const {
    const auto w = static_cast<size_t>(std::max(0, size.x)), h = static_cast<size_t>(std::max(0, size.y));
    std::vector<uint8_t> bottomUp(w * h * 4), rows(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    for (size_t y = 0; y < h; ++y) std::memcpy(&rows[y * w * 4], &bottomUp[(h - 1 - y) * w * 4], w * 4);
    return rows;
}

std::vector<uint8_t> Renderer::ReadTexture(const Texture& texture) {
    auto it = impl_->textures.find(&texture);
    if (it == impl_->textures.end()) return {};
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, it->second.id, 0);
    std::vector<uint8_t> rows = ReadPixels({texture.width(), texture.height()});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return rows;
}

bool Renderer::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

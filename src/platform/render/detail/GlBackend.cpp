/*
 * Draws a FrameList with OpenGL: the shadow map when it is out of date, then the background, each
 * camera's meshes, quads and particles, and the UI on top. It can also draw a mesh into a texture
 * and read pixels back. Init must succeed first, and the calls need the GL context current. A
 * frame's mesh instances share one buffer that batches address by offset, so the upload comes
 * before the drawing. The steps hand GL state on to one another, depth mask and bound program
 * included, so their order matters.
 */
#include "platform/render/detail/GlBackend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <initializer_list>

#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/GlShaders.h"

namespace render::detail {

// The GL context must still be current. The delete calls ignore the name 0, so objects made on
// demand, such as the multisampled target, need no test here.
GlBackend::~GlBackend() {
    GLuint buffers[] = {quadVbo_, instanceVbo_, particleVbo_};
    glDeleteBuffers(3, buffers);
    GLuint arrays[] = {emptyVao_, quadVao_, particleVao_};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteFramebuffers(1, &sceneFbo_);
    GLuint scene[] = {sceneColor_, sceneDepth_};
    glDeleteRenderbuffers(2, scene);
    for (GLuint p : {lit_, depth_, background_, quad_, particle_}) glDeleteProgram(p);
}

// Stops at the first program that fails to build and returns false, leaving the reason to `error`.
// The uniform locations below are valid only for the programs built here, so rebuilding one means
// asking for its locations again.
bool GlBackend::Init(int shadowMapSize, std::string& error) {
    defaultMaterial_ = Material::Create("Default");
    lit_ = BuildProgram(kLitVertex, kLitFragment, error);
    if (!lit_) return false;
    depth_ = BuildProgram(kDepthVertex, kDepthFragment, error);
    if (!depth_) return false;
    background_ = BuildProgram(kBackgroundVertex, kBackgroundFragment, error);
    if (!background_) return false;
    quad_ = BuildProgram(kQuadVertex, kQuadFragment, error);
    if (!quad_) return false;
    particle_ = BuildProgram(kParticleVertex, kParticleFragment, error);
    if (!particle_) return false;
    particleViewProj_ = glGetUniformLocation(particle_, "uViewProj");
    particleRight_ = glGetUniformLocation(particle_, "uRight");
    particleUp_ = glGetUniformLocation(particle_, "uUp");
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    {
        // The attributes read ParticleSpot straight from memory: three floats of centre, four of
        // colour, one of size. Changing a field's type there means changing its line here.
        const auto stride = static_cast<GLsizei>(sizeof(ParticleSpot));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleSpot, center)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleSpot, color)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(ParticleSpot, size)));
        // A divisor of 1 advances each attribute once per particle, so all six vertices of a
        // particle see the same spot and the vertex shader has to tell the corners apart itself.
        for (GLuint i = 0; i < 3; ++i) glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);

    auto at = [&](const char* name) { return glGetUniformLocation(lit_, name); };
    // The list fills u_ by position, so its order must match the order of the struct's fields.
    u_ = {at("uViewProj"),       at("uLightViewProj"),  at("uColor"),      at("uMainTex"),
          at("uTexScaleOffset"), at("uLightDir"),       at("uLightColor"), at("uSkyColor"),
          at("uGroundColor"),    at("uCameraPos"),      at("uGloss"),      at("uUnlit"),
          at("uShadowStrength"), at("uReceiveShadows"), at("uShadowMap"),  at("uShadowTexel")};
    depthViewProj_ = glGetUniformLocation(depth_, "uViewProj");
    bgTop_ = glGetUniformLocation(background_, "uTop");
    bgBottom_ = glGetUniformLocation(background_, "uBottom");
    quadMvp_ = glGetUniformLocation(quad_, "uMvp");
    quadRect_ = glGetUniformLocation(quad_, "uRect");
    quadUvRect_ = glGetUniformLocation(quad_, "uUvRect");
    quadTex_ = glGetUniformLocation(quad_, "uTex");
    quadColor_ = glGetUniformLocation(quad_, "uColor");

    // The core profile refuses to draw without a vertex array bound, even when the shader reads no
    // attributes, as with the background.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    // Two triangles over the unit square: (0,0), (1,0), (1,1) and (0,0), (1,1), (0,1). uRect and
    // uMvp are set for each quad, so this buffer is written once.
    const float corners[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindVertexArray(0);

    resources_.Init(softwareRasterizer());
    // Makes the map now, so that a texture exists to bind for lit drawing even before any shadow
    // has been drawn.
    EnsureShadowMap(shadowMapSize);
    return ui_.Init(error);
}

bool GlBackend::softwareRasterizer() const {
    // glGetString may return null, which is taken as an empty name and so as no software
    // rasterizer.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (rendererName.find(software) != std::string::npos) return true;
    return false;
}

void GlBackend::Draw(const FrameList& frame, int shadowMapSize, int samples, RenderStats& stats) {
    if (++frames_ % 60 == 0) resources_.Sweep();
    for (const std::shared_ptr<Texture>& t : frame.textures) resources_.Register(t);
    for (const MeshBatch& b : frame.batches) resources_.MeshFor(b.mesh);
    // Uploaded once for the frame: the shadow pass and each camera draw from the same instances.
    UploadInstances(frame.instances.data(), frame.instances.size());

    if (frame.shadow.enabled) {
        // Asked either way, so the cache always holds what the map was last drawn from.
        const bool changed = shadowCache_.Changed(frame);
        // An unchanged scene reuses the map together with the light matrix it was drawn with. A
        // new size forces a redraw, because reallocating the texture loses its contents.
        if (changed || shadowSize_ != shadowMapSize) DrawShadowMap(frame, shadowMapSize, stats);
    }

    const int width = frame.size.x, height = frame.size.y;
    // A target of 0 is the window's own framebuffer, in which case the copy at the end is skipped.
    const GLuint target = SceneTarget(frame.size, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing must be on for the depth to be cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(background_);
    glUniform3fv(bgTop_, 1, glm::value_ptr(frame.background.top));
    glUniform3fv(bgBottom_, 1, glm::value_ptr(frame.background.bottom));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    const float shadowStrength = frame.shadow.enabled ? frame.lighting.shadowStrength : 0.0f;
    for (size_t ci = 0; ci < frame.cameras.size(); ++ci) {
        // Each later camera starts with fresh depth, so it draws over the earlier ones whatever
        // their distances. The clear covers the whole target, not just the camera's viewport.
        if (ci > 0) glClear(GL_DEPTH_BUFFER_BIT);
        const CameraPass& pass = frame.cameras[ci];
        if (pass.viewportSize.x > 0 && pass.viewportSize.y > 0)
            glViewport(pass.viewportOrigin.x, pass.viewportOrigin.y, pass.viewportSize.x,
                       pass.viewportSize.y);
        DrawCamera(frame, pass, shadowStrength, stats);
    }
    // Cameras may have narrowed the viewport; the UI covers the full frame.
    glViewport(0, 0, width, height);
    stats.drawCalls += ui_.Draw(frame.ui, resources_);
    if (target) {
        // The blit resolves the samples into the window's framebuffer. Source and destination
        // rectangles must be equal, as a multisampled blit cannot scale. Depth is not copied.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glBindVertexArray(0);
}

// Depth from the key light of everything that casts.
void GlBackend::DrawShadowMap(const FrameList& frame, int mapSize, RenderStats& stats) {
    // Kept in a member because lit drawing on later frames needs the matrix that belongs to the
    // stored map, even when this pass is skipped.
    lightViewProj_ = frame.shadow.lightViewProj;
    ++stats.shadowPasses;
    EnsureShadowMap(mapSize);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // With culling off both sides of a surface cast, so open or thin meshes leave no holes in
    // their shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that surfaces do not
    // shadow themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    // Casters are indices into frame.batches, so they find their instances in the buffer already
    // uploaded.
    for (uint32_t index : frame.shadow.casters) DrawInstanced(frame.batches[index], stats);
    // Left on, the offset would shift the depth of the scene's meshes as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Batches go first because they fill the depth buffer that quads and particles are then tested
// against without writing to it. Both of those turn blending on for themselves.
void GlBackend::DrawCamera(const FrameList& frame, const CameraPass& camera, float shadowStrength,
                           RenderStats& stats) {
    DrawBatches(frame, camera, shadowStrength, stats);
    if (camera.quadCount) DrawQuads(frame, camera, stats);
    if (camera.particleCount) DrawParticles(frame, camera, stats);
}

// Blending and the closed depth mask stay in force from the first transparent batch to the end of
// the loop, so frame.batches must list opaque batches before transparent ones. Each camera goes
// through the whole list.
void GlBackend::DrawBatches(const FrameList& frame, const CameraPass& camera, float shadowStrength,
                            RenderStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The world is left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    SetLitFrame(camera.viewProj, camera.eye, frame.lighting, shadowStrength);
    for (const MeshBatch& b : frame.batches) {
        if (b.material->transparent()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        SetMaterial(*b.material, b.receiveShadows);
        DrawInstanced(b, stats);
    }
    // Writing must be on again before the next camera's depth clear, which would otherwise do
    // nothing.
    glDepthMask(GL_TRUE);
}

// Sets no program or material, so the shadow, camera and picture passes can share it; the caller
// binds those first. The vertex array is bound before BindInstances because attribute pointers are
// recorded in it.
void GlBackend::DrawInstanced(const MeshBatch& batch, RenderStats& stats) {
    const GlMesh& g = resources_.MeshFor(batch.mesh);
    glBindVertexArray(g.vao);
    BindInstances(batch.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instanceCount));
    ++stats.drawCalls;
}

// Relies on DrawBatches having left the depth test on. Quads do not write depth, so overlapping
// ones are layered purely by quadOrder, which the frame must have sorted already.
void GlBackend::DrawQuads(const FrameList& frame, const CameraPass& camera, RenderStats& stats) {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(quad_);
    glUniform1i(quadTex_, 0);
    glBindVertexArray(quadVao_);
    for (uint32_t i = 0; i < camera.quadCount; ++i) {
        const SpriteQuad& q = frame.quads[frame.quadOrder[camera.firstQuad + i]];
        glm::vec4 color = q.color;
        if (q.texture->premultipliedAlpha) {
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // A premultiplied image needs a premultiplied tint. White at half alpha becomes (0.5,
            // 0.5, 0.5, 0.5), so the picture fades evenly; with the colour left at 1 it would glow
            // while fading.
            color = glm::vec4(glm::vec3(color) * color.a, color.a);
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        const glm::mat4 mvp = camera.viewProj * q.model;
        glUniformMatrix4fv(quadMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform4fv(quadRect_, 1, glm::value_ptr(q.rect));
        glUniform4fv(quadUvRect_, 1, glm::value_ptr(q.uvRect));
        glUniform4fv(quadColor_, 1, glm::value_ptr(color));
        glBindTexture(GL_TEXTURE_2D, resources_.TextureFor(q.texture));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats.drawCalls;
        ++stats.sprites;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Needs at least one particle, which DrawCamera checks, since the address of the first is taken
// from the list.
void GlBackend::DrawParticles(const FrameList& frame, const CameraPass& camera, RenderStats& stats) {
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const size_t bytes = camera.particleCount * sizeof(ParticleSpot);
    // Growth at least doubles, so slowly rising counts seldom reallocate: from 1000 bytes, a need
    // of 1200 gives 2000 and a need of 5000 gives 5000.
    if (bytes > particleCapacity_) particleCapacity_ = std::max(bytes, particleCapacity_ * 2);
    // Asking for a new store first means the driver need not wait for draws still reading the
    // previous one, such as another camera's particles.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes),
                    &frame.particles[camera.firstParticle]);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // The shader's colour is added as it stands, so it has to carry its alpha already. A colour
    // with zero alpha would purely brighten what lies behind.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(particle_);
    glUniformMatrix4fv(particleViewProj_, 1, GL_FALSE, glm::value_ptr(camera.viewProj));
    glUniform3fv(particleRight_, 1, glm::value_ptr(camera.right));
    glUniform3fv(particleUp_, 1, glm::value_ptr(camera.up));
    glBindVertexArray(particleVao_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(camera.particleCount));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Returns a texture whose pixels exist on the GPU alone, with the mesh centred, turned by `angles`
// and fitted to a square. A null material takes the default one. The framebuffer and viewport are
// restored, but program, culling, depth, blending and clear colour stay as set here.
std::shared_ptr<Texture> GlBackend::RenderPicture(const std::shared_ptr<Mesh>& mesh, const Material* material,
                                                  int size, glm::vec3 angles, const Lighting& lighting,
                                                  RenderStats& stats) {
    // The drawing below is twice as large, so a size of 2048 already needs buffers of 4096 on each
    // side.
    size = std::clamp(size, 8, 2048);
    auto texture = std::make_shared<Texture>(size, size);
    // Filtering down over a transparent black ground mixes coverage into the colour: a
    // half-covered red edge becomes (0.5, 0, 0, 0.5), which is premultiplied.
    texture->premultipliedAlpha = true;
    const GLuint target = resources_.Register(texture);
    glBindTexture(GL_TEXTURE_2D, target);
    // Allocates storage without contents; the blit near the end fills it.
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
    // Moving the centre to the origin first makes the mesh turn about its own middle and sit in
    // the middle of the picture.
    const glm::mat4 model = rotation * glm::translate(glm::mat4(1.0f), -b.center());
    glm::vec3 lo(1e9f), hi(-1e9f);
    // The bits of i choose min or max on each axis, so 5 is max x, min y, max z. Together the
    // eight turned corners give the extent to fit.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                               (i & 4) ? b.max.z : b.min.z);
        const glm::vec3 p = glm::vec3(model * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The larger of width and height fills the square, with 6% to spare: an extent of 2 by 1 gives
    // a half size of 1.06. The small floor keeps a mesh without extent from making a projection of
    // zero size.
    const float half = std::max({hi.x - lo.x, hi.y - lo.y, 1e-3f}) * 0.5f * 1.06f;
    const float depth = std::max(glm::length(hi - lo), 1e-3f);
    // The mesh reaches at most half of `depth` either side of the origin. With a depth of 1 the
    // eye is 2 away and the mesh lies between 1.5 and 2.5, inside the clip range of 0.01 to 4.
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

    const MeshInstance instance = MeshInstance::Of(model);
    // Replaces the contents of the instance buffer that Draw also uses, so a picture must not be
    // made between a frame's upload and its last mesh draw.
    UploadInstances(&instance, 1);
    // Shadow strength 0 keeps the scene's map, drawn for other positions, out of the picture.
    SetLitFrame(proj * view, eye, lighting, 0.0f);
    SetMaterial(material ? *material : *defaultMaterial_, false);
    // The batch's material may be null here; DrawInstanced reads just the mesh and the instance
    // range.
    DrawInstanced({mesh, material, false, false, 0, 1}, stats);
    ++stats.pictures;

    glBindFramebuffer(GL_FRAMEBUFFER, fbos[1]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
    // At exactly half the size, linear filtering averages each block of 2 by 2 pixels into one.
    glBlitFramebuffer(0, 0, big, big, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, buffers);
    glBindTexture(GL_TEXTURE_2D, target);
    // Mipmaps can be made only now that the base level has its pixels; the minifying filter set
    // above samples them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindVertexArray(0);
    return texture;
}

// Reads from whichever framebuffer is bound for reading, so callers bind theirs first. GL delivers
// the bottom row first and the copy turns that round: with three rows, row 0 comes from row 2. A
// negative size gives an empty result.
std::vector<uint8_t> GlBackend::ReadPixels(glm::ivec2 size) const {
    const auto w = static_cast<size_t>(std::max(0, size.x)), h = static_cast<size_t>(std::max(0, size.y));
    std::vector<uint8_t> bottomUp(w * h * 4), rows(w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    for (size_t y = 0; y < h; ++y) std::memcpy(&rows[y * w * 4], &bottomUp[(h - 1 - y) * w * 4], w * 4);
    return rows;
}

RenderMemory GlBackend::Memory() const {
    RenderMemory memory;
    // Every texture's pixels, drawn yet or not: a picture painted for a panel not shown still costs.
    memory.cpu += Texture::HeldBytes();
    resources_.AddMemory(memory);
    // The shadow map (24-bit depth, kept in 4 bytes) and the multisampled scene target's colour and depth.
    memory.gpu += static_cast<size_t>(shadowSize_) * static_cast<size_t>(shadowSize_) * 4;
    // Eight bytes per sample, four of colour and four of depth: 1920 by 1080 with 4 samples comes
    // to 66,355,200 bytes. Without a target the factor is 0.
    memory.gpu += static_cast<size_t>(sceneSize_.x) * static_cast<size_t>(sceneSize_.y) * 8 *
                  static_cast<size_t>(sceneFbo_ ? sceneSamples_ : 0);
    return memory;
}

// Empty when the texture has no GL object yet. OpenGL ES cannot read a texture directly, so it is
// attached to a temporary framebuffer. The window's framebuffer is bound afterwards, not the one
// that was bound before.
std::vector<uint8_t> GlBackend::ReadTexture(const Texture& texture) {
    const GLuint id = resources_.Find(texture);
    if (!id) return {};
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    std::vector<uint8_t> rows = ReadPixels({texture.width(), texture.height()});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return rows;
}

void GlBackend::UploadInstances(const MeshInstance* instances, size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Room for at least one instance keeps the store from having zero size when a frame has no
    // meshes. The capacity does not shrink again.
    const size_t bytes = std::max<size_t>(count, 1) * sizeof(MeshInstance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphaning the store lets the driver keep drawing last frame's data while we write this frame's.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (count)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(MeshInstance)), instances);
}

// The instanced draw call used here has no parameter for a first instance, so the attribute
// pointers are moved to the batch's part of the buffer instead. MeshInstance must start with the
// model matrix, columns at bytes 0, 16, 32 and 48, followed directly by three normal vectors at
// 64, 76 and 88. Enabling the attributes and setting their divisors is not done here; the mesh's
// vertex array must hold that already.
void GlBackend::BindInstances(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const size_t base = first * sizeof(MeshInstance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(kNormal0 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + sizeof(glm::mat4) + i * sizeof(glm::vec3)));
}

// Zero samples or fewer means drawing straight to the window, reported as 0. Otherwise one
// framebuffer and its two renderbuffers are kept, and their storage is allocated anew when the
// size or sample count differs.
GLuint GlBackend::SceneTarget(glm::ivec2 size, int samples) {
    if (samples <= 0) return 0;
    if (sceneFbo_ && sceneSize_ == size && sceneSamples_ == samples) return sceneFbo_;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenRenderbuffers(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneSize_ = size;
    sceneSamples_ = samples;
    return complete ? sceneFbo_ : 0;
}

// Does nothing when the map already has this size. Otherwise the contents are lost and must be
// drawn again. It leaves the window's framebuffer bound, which is why DrawShadowMap binds its own
// after this call.
void GlBackend::EnsureShadowMap(int size) {
    if (shadowTexture_ && shadowSize_ == size) return;
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the outcome of a depth comparison instead of the depth, and linear
    // filtering blends neighbouring outcomes into softer edges. The shader must therefore read it
    // through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so drawing and reading colour are switched off for
    // it.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
}

// Binds the lit program and sets what stays the same for all of a camera's batches; SetMaterial
// comes after it, since uniforms go to the bound program. The light's direction must not be zero,
// as it is normalized here.
void GlBackend::SetLitFrame(const glm::mat4& viewProj, glm::vec3 cameraPos, const Lighting& light,
                            float shadowStrength) const {
    glUseProgram(lit_);
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(u_.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    glUniform3fv(u_.lightDir, 1, glm::value_ptr(glm::normalize(light.direction)));
    glUniform3fv(u_.lightColor, 1, glm::value_ptr(light.color));
    glUniform3fv(u_.sky, 1, glm::value_ptr(light.sky));
    glUniform3fv(u_.ground, 1, glm::value_ptr(light.ground));
    glUniform3fv(u_.cameraPos, 1, glm::value_ptr(cameraPos));
    glUniform1f(u_.shadowStrength, shadowStrength);
    // The size of one shadow texel in texture coordinates, 1/2048 for a map of 2048. The max
    // avoids dividing by zero.
    glUniform2f(u_.shadowTexel, 1.0f / static_cast<float>(std::max(1, shadowSize_)),
                1.0f / static_cast<float>(std::max(1, shadowSize_)));
    glUniform1i(u_.mainTex, 0);
    glUniform1i(u_.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Unit 0 must be active again, because SetMaterial and DrawQuads bind their textures without
    // choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

void GlBackend::SetMaterial(const Material& m, bool receiveShadows) {
    glUniform4fv(u_.color, 1, glm::value_ptr(m.color));
    glUniform4f(u_.texScaleOffset, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glUniform1f(u_.gloss, m.glossiness);
    glUniform1f(u_.unlit, m.unlit ? 1.0f : 0.0f);
    glUniform1f(u_.receiveShadows, receiveShadows ? 1.0f : 0.0f);
    // Materials without a texture get the white one, so the batch does not sample the texture left
    // by the one before.
    GLuint tex = resources_.white();
    if (m.mainTexture) {
        // Registered through the shared pointer first, because the lookup that follows receives
        // just the raw one.
        resources_.Register(m.mainTexture);
        tex = resources_.TextureFor(m.mainTexture.get());
    }
    glBindTexture(GL_TEXTURE_2D, tex);
}

}  // namespace render::detail

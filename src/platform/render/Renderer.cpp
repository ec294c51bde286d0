/*
 * Carries a frame from scene to GL backend: BuildFrame fills frame_ on the CPU, DrawFrame hands
 * that list to the backend, and stats_ collects counts and times across both. DrawFrame draws
 * whatever frame_ last held, so BuildFrame must come first. Until Init has made a backend, drawing
 * does nothing and the read-back calls return empty results.
 */
#include "platform/render/Renderer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>

#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/render/detail/GlBackend.h"

namespace {
Renderer* gActive = nullptr;

// Runs `work`, adding its wall time to `microseconds`.
template <class F>
void Timed(double& microseconds, F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    // Added rather than assigned, because one frame can time prepareUs twice and submitUs in both
    // phases.
    microseconds +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

// Defined here, where GlBackend is a complete type; the header only forward-declares it, which
// unique_ptr cannot destroy.
Renderer::Renderer() = default;

// GL objects go with the backend, while the context that made them is still current.
Renderer::~Renderer() {
    // A renderer that is not the active one leaves the other's registration alone.
    if (gActive == this) gActive = nullptr;
}

Renderer* Renderer::Active() {
    return gActive;
}

bool Renderer::Init(std::string& error) {
    backend_ = std::make_unique<render::detail::GlBackend>();
    if (!backend_->Init(shadowMapSize, error)) return false;
    if (backend_->softwareRasterizer()) multisample = 0;
    gActive = this;
    return true;
}

const FrameList& Renderer::BuildFrame(World& world, glm::ivec2 drawableSize) {
    stats_ = {};
    auto build = [&] { builder_.Build(world, drawableSize, lighting, background, frame_); };
    // Kept outside `build`, so it runs once a frame even when the list is built twice.
    builder_.NextFrame();
    Timed(stats_.prepareUs, build);
    if (!frame_.pictures.empty() && backend_) {
        Timed(stats_.submitUs, [&] {
            for (Sprite* sprite : frame_.pictures) EnsurePicture(*sprite);
        });
        // The first list was made before these sprites had textures, so it is rebuilt; the counts
        // below are read from the final list.
        Timed(stats_.prepareUs, build);
    }
    stats_.batches = static_cast<int>(frame_.batches.size());
    stats_.instances = static_cast<int>(frame_.instances.size());
    stats_.triangles = frame_.triangles;
    stats_.particles = frame_.particleCount;
    return frame_;
}

void Renderer::DrawFrame() {
    if (backend_) Timed(stats_.submitUs, [&] { backend_->Draw(frame_, shadowMapSize, multisample, stats_); });
}

void Renderer::EnsurePicture(Sprite& sprite) {
    // Without a backend the texture stays null, so a later call tries again.
    if (!sprite.isPicture() || sprite.texture) return;
    sprite.texture = RenderPicture(sprite.pictureMesh, sprite.pictureMaterial.get(), sprite.pictureSize,
                                   sprite.pictureAngles);
    sprite.uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
}

std::shared_ptr<Texture> Renderer::RenderPicture(const std::shared_ptr<Mesh>& mesh, const Material* material,
                                                 int size, glm::vec3 angles) {
    if (!backend_) return nullptr;
    return backend_->RenderPicture(mesh, material, size, angles, lighting, stats_);
}

std::vector<uint8_t> Renderer::ReadPixels(glm::ivec2 size) const {
    if (!backend_) return {};
    return backend_->ReadPixels(size);
}

RenderMemory Renderer::memory() const {
    return backend_ ? backend_->Memory() : RenderMemory{};
}

std::vector<uint8_t> Renderer::ReadTexture(const Texture& texture) {
    if (!backend_) return {};
    return backend_->ReadTexture(texture);
}

bool Renderer::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The product is taken in size_t so that it cannot overflow int; a 2 × 3 picture needs 24
    // bytes, and a longer buffer is accepted.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

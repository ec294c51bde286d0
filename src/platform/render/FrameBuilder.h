#pragma once
// Turns a world into the FrameList of one frame: mesh renderers grouped into instanced batches (opaque
// first, small before big, see-through last), the key light fitted around what is drawn, sprites, 3D
// texts and particles ordered back to front for each enabled camera, and the UI canvases laid out into
// screen triangles. Touches no GPU, so headless tests build frames exactly as the window does. Mesh
// pictures not made yet are listed in the frame for the backend to make.

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/render/FrameList.h"

class Camera;
class Canvas;
class Image;
class Sprite;
class Text;
class World;

namespace render::detail {
class TextCache;
}

class FrameBuilder {
public:
    FrameBuilder();
    ~FrameBuilder();

    // Starts the next frame drawn (texts not drawn for a while are let go); once per frame, however
    // often the frame is built.
    void NextFrame();

    // Fills `frame` with what the world shows at `drawableSize` pixels. Gives the enabled cameras and the
    // UI canvases that screen size and lays the canvases out, as drawing them needs.
    void Build(World& world, glm::ivec2 drawableSize, const Lighting& lighting, const Background& background,
               FrameList& frame);

    // Texts kept rasterised, for tests of the cache.
    size_t keptTexts() const;

private:
    void AddMeshes(World& world, FrameList& frame);
    void AddSprites(World& world, FrameList& frame);
    void AddTextMeshes(World& world, FrameList& frame);
    void AddParticles(World& world, FrameList& frame);
    void FitShadow(FrameList& frame) const;
    void AddCamera(const Camera& camera, FrameList& frame);
    void AddUi(FrameList& frame);
    struct UiOutline;
    void AddUiGraphics(Canvas& canvas, FrameList& frame);
    void AddUiImage(const Image& image, const UiOutline& outline, glm::vec4 color, FrameList& frame);
    // A sliced picture's corners at their own size and its middle bands stretched, over `size` units.
    static void AddUiSliced(const Sprite& sprite, glm::vec2 size, const UiOutline& outline, glm::vec4 color,
                            const Texture* texture, bool premultiplied, UiList& ui);
    void AddUiText(const Text& text, const Canvas& canvas, const UiOutline& outline, glm::vec4 color,
                   FrameList& frame);
    // The texture as the frame refers to it, held in the frame's list once.
    const Texture* Use(const std::shared_ptr<Texture>& texture, FrameList& frame);

    std::unique_ptr<render::detail::TextCache> texts_;
    std::shared_ptr<Material> defaultMaterial_;
    // Reused from frame to frame.
    std::vector<std::vector<MeshInstance>> batchInstances_;
    std::vector<ParticleSpot> sparks_;
    std::vector<std::pair<float, uint32_t>> quadDepths_;
    std::unordered_set<const Texture*> used_;
    glm::vec3 sceneMin_{0.0f}, sceneMax_{0.0f};
};

#pragma once
// Draws a world through its enabled cameras into the current GL context: a gradient background, a
// soft shadow from one key light, lit meshes batched by mesh and material (one instanced call per
// batch, however many objects share it), sprites and 3D texts, the particles as soft round spots facing the
// camera (one instanced call for every system), then the UI canvases on top. Also photographs
// meshes into textures for the kinds' pictures.
//
// A frame goes in two phases: BuildFrame walks the scene into a FrameList (FrameBuilder, no GPU), and
// DrawFrame hands that list to the GL backend (render/detail/GlBackend). Render does both. Init needs a
// current OpenGL 3.3 context (see Window); a renderer that was never initialised draws nothing.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FrameBuilder.h"
#include "platform/render/FrameList.h"
#include "platform/render/RenderStats.h"

class World;
class Mesh;
class Material;
class Sprite;
class Texture;

namespace render::detail {
class GlBackend;
}

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders and buffers in the current context; false with `error` set on failure.
    bool Init(std::string& error);

    // Draws the world at the given drawable size; the cameras' pixel sizes are set to it.
    void Render(World& world, glm::ivec2 drawableSize) {
        BuildFrame(world, drawableSize);
        DrawFrame();
    }
    // The first phase: what the world shows, as a frame list. Mesh pictures the frame shows for the first
    // time are photographed here (GPU work), and the list is built again to show them.
    const FrameList& BuildFrame(World& world, glm::ivec2 drawableSize);
    // The second phase: the frame list just built, drawn by the GL backend.
    void DrawFrame();
    const FrameList& frame() const { return frame_; }

    // A square picture of the mesh turned by `angles` (Euler degrees), on a transparent background.
    std::shared_ptr<Texture> RenderPicture(const std::shared_ptr<Mesh>& mesh, const Material* material,
                                           int size, glm::vec3 angles = {-25.0f, 35.0f, 0.0f});
    // Makes a mesh picture sprite's texture now, if it has none yet.
    void EnsurePicture(Sprite& sprite);

    // The pixels of the frame just drawn, RGBA, rows from the top.
    std::vector<uint8_t> ReadPixels(glm::ivec2 size) const;
    // A texture's pixels as the GPU holds them, RGBA, rows from the top; empty if it was never drawn.
    std::vector<uint8_t> ReadTexture(const Texture& texture);
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

    const RenderStats& stats() const { return stats_; }
    // What our textures and meshes hold now, on the CPU and asked of the driver; empty before Init.
    RenderMemory memory() const;
    Lighting lighting;
    Background background;
    int shadowMapSize = 1024;
    // Samples per pixel of the scene target. Init sets 0 on a software rasterizer, which pays two to
    // three times the frame for it; 0 draws straight into the window.
    int multisample = 4;

    // The renderer drawing the window, for code that wants pictures early; null headless.
    static Renderer* Active();

private:
    std::unique_ptr<render::detail::GlBackend> backend_;  // made by Init, in its context
    FrameBuilder builder_;
    FrameList frame_;
    RenderStats stats_;
};

#pragma once
// Draws a world through its enabled cameras into the current GL context: a gradient background, a
// soft shadow from one key light, lit meshes batched by mesh and material (one instanced call per
// batch, however many objects share it), sprites and 3D texts, the particles as soft round spots facing the
// camera (one instanced call for every system), then the UI canvases on top. Also photographs
// meshes into textures for the kinds' pictures. Needs a current OpenGL 3.3 context (see Window); nothing here
// runs headless.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

class World;
class Mesh;
class Material;
class Sprite;
class Texture;

struct RenderStats {
    int drawCalls = 0;     // every draw call of the frame, shadow pass included
    int batches = 0;       // mesh + material groups drawn
    int instances = 0;     // mesh renderers drawn
    int sprites = 0;       // sprites and 3D texts drawn
    int particles = 0;     // particles drawn (one instanced call for all of them)
    int triangles = 0;     // in the main pass
    int shadowPasses = 0;  // 0 when nothing that casts moved
    int pictures = 0;      // mesh pictures made this frame
    // Wall time on the calling thread, microseconds. `prepareUs` is our own work alone: walking the
    // scene, batching and sorting, laying out the UI. `submitUs` is the GL calls that draw it, which
    // is mostly the driver's work (with a software rasterizer, some of the drawing too).
    double prepareUs = 0;
    double submitUs = 0;
};

struct Lighting {
    glm::vec3 direction{0.35f, -1.0f, 0.55f};  // the way the key light travels
    glm::vec3 color{0.68f, 0.63f, 0.56f};
    glm::vec3 sky{0.42f, 0.45f, 0.55f};
    glm::vec3 ground{0.30f, 0.26f, 0.27f};
    float shadowStrength = 0.85f;
};

struct Background {
    glm::vec3 top{0.58f, 0.78f, 0.96f};
    glm::vec3 bottom{0.99f, 0.86f, 0.80f};
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders and buffers in the current context; false with `error` set on failure.
    bool Init(std::string& error);

    // Draws the world at the given drawable size; the cameras' pixel sizes are set to it.
    void Render(World& world, glm::ivec2 drawableSize);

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
    Lighting lighting;
    Background background;
    int shadowMapSize = 1024;
    // Samples per pixel of the scene target. Init sets 0 on a software rasterizer, which pays two to
    // three times the frame for it; 0 draws straight into the window.
    int multisample = 4;

    // The renderer drawing the window, for code that wants pictures early; null headless.
    static Renderer* Active();

private:
    void DrawUi(glm::vec2 screen);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderStats stats_;
};

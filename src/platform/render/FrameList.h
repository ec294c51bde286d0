#pragma once
// What one frame draws, as plain data: the lit mesh batches with their instances, the shadow casters
// and the key light's view, per camera the sprites and 3D texts (quads) and the particles in drawing
// order, and the UI as screen-space triangles grouped into draw commands. FrameBuilder fills it from
// the scene without a GPU; a backend (render/detail/GlBackend) draws it. Pointers into the scene's
// resources (meshes, materials, textures, sprites, strings) hold for the frame being drawn only.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>
#include <vector>

class Material;
class Mesh;
class Sprite;
class Texture;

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

// One drawn mesh renderer: its model matrix and the matrix for its normals, as the instanced
// attributes stream them.
struct MeshInstance {
    glm::mat4 model;
    glm::vec3 normal0, normal1, normal2;

    static MeshInstance Of(const glm::mat4& model);
};
static_assert(sizeof(MeshInstance) == 100, "instance attributes assume a packed layout");

// Mesh renderers sharing mesh, material and shadow flags: one instanced call in each pass.
struct MeshBatch {
    std::shared_ptr<Mesh> mesh;
    const Material* material = nullptr;  // never null: a renderer without one draws with the default
    bool castShadows = true;
    bool receiveShadows = true;
    uint32_t firstInstance = 0;  // into FrameList::instances
    uint32_t instanceCount = 0;
};

// A textured rectangle in its object's xy plane: a sprite or a 3D text.
struct SpriteQuad {
    const Texture* texture = nullptr;  // never null
    glm::mat4 model{1.0f};
    glm::vec4 rect{0.0f};  // x, y, width, height in the object's units
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    glm::vec4 color{1.0f};
    glm::vec3 position{0.0f};  // world position, for the back-to-front order
    int order = 0;             // sorting order: higher draws later
};

struct ParticleSpot {
    glm::vec3 center;
    glm::vec4 color;
    float size;
};
static_assert(sizeof(ParticleSpot) == 32, "particle attributes assume a packed layout");

// What one enabled camera sees, in camera depth order.
struct CameraPass {
    // The camera's viewport in screen pixels: bottom-left corner and size. Zero size: the whole screen.
    glm::ivec2 viewportOrigin{0};
    glm::ivec2 viewportSize{0};
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    uint32_t firstQuad = 0;  // into FrameList::quadOrder
    uint32_t quadCount = 0;
    uint32_t firstParticle = 0;  // into FrameList::particles, back to front for this camera
    uint32_t particleCount = 0;
};

struct ShadowPass {
    bool enabled = false;  // the light casts shadows and something casts one
    glm::mat4 lightViewProj{1.0f};
    std::vector<uint32_t> casters;  // indices of the batches that cast, in batch order
};

struct UiVertex {
    glm::vec2 pos;  // screen pixels, origin at the bottom left
    glm::vec2 uv;
    glm::vec4 color;
};

// Consecutive UI triangles that share a texture and its alpha convention: one draw call.
struct UiDrawCmd {
    const Texture* texture = nullptr;  // null: plain white
    bool premultiplied = false;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct UiList {
    bool active = false;  // some canvas is there to draw (the UI pass runs)
    glm::vec2 screen{1.0f};
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCmd> commands;

    void Clear();
    // A triangle; joins the last command when it draws with the same texture.
    void AddTriangle(const Texture* texture, bool premultiplied, const glm::vec2 pos[3],
                     const glm::vec2 uv[3], glm::vec4 color);
    // With a colour of each corner's own.
    void AddTriangle(const Texture* texture, bool premultiplied, const glm::vec2 pos[3],
                     const glm::vec2 uv[3], const glm::vec4 colors[3]);
};

// A text drawn this frame, rasterised into a texture: what tests and tools look for.
struct TextDraw {
    std::string_view text;  // the component's string as written, tags included
    const Texture* texture = nullptr;
    bool ui = false;     // a UI Text (two triangles from `firstVertex` of the UI list), else a TextMesh quad
    uint32_t index = 0;  // the quad in FrameList::quads, or the first UI vertex
    const void* source = nullptr;  // the Text or TextMesh component drawn, for tools that check layout
};

struct FrameList {
    glm::ivec2 size{1};  // drawable pixels
    Lighting lighting;
    Background background;

    std::vector<MeshBatch> batches;  // opaque ones first, small before big; see-through ones last
    std::vector<MeshInstance> instances;
    ShadowPass shadow;

    std::vector<SpriteQuad> quads;
    std::vector<uint32_t> quadOrder;  // per camera: indices into quads, in drawing order
    std::vector<ParticleSpot> particles;
    std::vector<CameraPass> cameras;

    UiList ui;
    std::vector<TextDraw> texts;

    // Every texture the quads and the UI draw with, once each, held for the frame.
    std::vector<std::shared_ptr<Texture>> textures;
    // Mesh pictures that have no texture yet: make them, then build the frame again to draw them.
    std::vector<Sprite*> pictures;

    int triangles = 0;      // of the batches, once each
    int particleCount = 0;  // live particles of every system

    // Empties the lists, keeping their storage for the next frame.
    void Clear();
};

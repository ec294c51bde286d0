#pragma once
// A picture to draw: part of a texture, or a picture of a mesh that the renderer makes the first
// time it is drawn (headless runs keep the handle and never render it).

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

class Texture;
class Mesh;
class Material;

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;          // null for a mesh picture not yet rendered
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in texture units, y from the bottom
    glm::vec2 pivot{0.5f};
    glm::vec2 size{0.0f};  // pixels, for a sprite whose texture is not made yet; else the texture's region
    float pixelsPerUnit = 100.0f;
    // Nine-slicing (an Image of type Sliced): pixels in from the left, bottom, right and top edge of the
    // texture's region that are drawn at their own size; the middle bands stretch to the rectangle.
    glm::vec4 border{0.0f};
    // A sliced picture lit from above, drawn over the whole rectangle rather than painted into the
    // stretched pixels: brightness 1 + shading · (height − 0.5) across the rectangle (0 at its bottom, 1 at
    // its top), at most 1.
    float shading = 0.0f;

    // Set for a picture of a mesh.
    std::shared_ptr<Mesh> pictureMesh;
    std::shared_ptr<Material> pictureMaterial;     // null: the mesh's own vertex colours
    int pictureSize = 256;                         // pixels, square
    glm::vec3 pictureAngles{-25.0f, 35.0f, 0.0f};  // Euler degrees the object is turned to be photographed

    bool isPicture() const { return pictureMesh != nullptr; }
    // Size in world units when drawn by a SpriteRenderer at scale 1.
    glm::vec2 worldSize() const;
    // Size in pixels.
    glm::vec2 pixelSize() const;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
    // A named picture with no pixels yet (headless content, or pixels supplied later).
    static std::shared_ptr<Sprite> Create(std::string name, glm::vec2 size = {0.0f, 0.0f});
    static std::shared_ptr<Sprite> PictureOf(std::shared_ptr<Mesh> mesh,
                                             std::shared_ptr<Material> material = nullptr, int size = 256);
};

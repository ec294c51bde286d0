#pragma once
// One colour theme of the play area, as the theme manager applies it to the shared materials.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

class Texture;
class Sprite;

class ThemeClass {
public:
    glm::vec4 plateColor{1.0f};
    glm::vec4 floorColor{1.0f};
    std::shared_ptr<Texture> floorTexture;
    glm::vec2 floorTile{1.0f};
    glm::vec4 railBodyColor{1.0f};
    glm::vec4 railColor{1.0f};
    // Shown on the theme's shop tile.
    std::shared_ptr<Sprite> themePic;
};

#pragma once
// Floor textures drawn at start-up from a theme's recipe, so no image file is needed: wood planks, tiles,
// a checker board, grass, rippled sand, marble, or a near-plain surface. Every image tiles seamlessly
// (its noise repeats with the image), as the floor repeats it across the play area.

#include <memory>

struct FloorRecipe;
class Texture;

namespace content {

std::shared_ptr<Texture> MakeFloorTexture(const FloorRecipe& recipe);

}  // namespace content

#pragma once
// Small helpers the scene builders share: shaped, coloured parts with or without colliders.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

class GameObject;
class Material;
class Mesh;
class Transform;
class World;

namespace content {

// A shared plain material of one colour (cached by colour).
std::shared_ptr<Material> ColorMaterial(glm::vec4 color);

// A visible rounded box of `size` at local `position` under `parent`.
GameObject* Block(World& world, const std::string& name, Transform* parent, glm::vec3 position,
                  glm::vec3 size, glm::vec4 color, float cornerRadius = 0.08f);
// A static box collider of `size` at local `position`, with a visible block unless `visible` is false.
GameObject* Wall(World& world, const std::string& name, Transform* parent, glm::vec3 position, glm::vec3 size,
                 glm::vec4 color, bool visible = true);
// An object drawing `mesh` with `material`.
GameObject* MeshObject(World& world, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material);

}  // namespace content

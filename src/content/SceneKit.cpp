/*
 * Builds simple scene parts in layers: Block shapes a rounded mesh and passes it to MeshObject,
 * which attaches mesh and material, while Wall adds a box collider to a block or to a bare object.
 * Parts of equal colour share one Material, so changing it through one part recolours the others.
 */
#include "content/SceneKit.h"

#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace content {

std::shared_ptr<Material> ColorMaterial(glm::vec4 color) {
    static std::map<std::tuple<float, float, float, float>, std::weak_ptr<Material>> cache;
    const auto key = std::make_tuple(color.r, color.g, color.b, color.a);
    // The map holds weak pointers, so a material dies with its last user and the next request for
    // that colour makes a new one.
    if (auto m = cache[key].lock()) return m;
    auto m = std::make_shared<Material>("color", color);
    cache[key] = m;
    return m;
}

GameObject* MeshObject(World& world, const std::string& name, Transform* parent, std::shared_ptr<Mesh> mesh,
                       std::shared_ptr<Material> material) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->sharedMaterial = std::move(material);
    return go;
}

GameObject* Block(World& world, const std::string& name, Transform* parent, glm::vec3 position,
                  glm::vec3 size, glm::vec4 color, float cornerRadius) {
    MeshBuilder b;
    // The radius is capped at half the shortest side: a slab 0.1 thick gets 0.05, not the default
    // 0.08.
    b.AddRoundedBox(size, std::min({cornerRadius, size.x / 2, size.y / 2, size.z / 2}));
    GameObject* go = MeshObject(world, name, parent, b.Build(name), ColorMaterial(color));
    go->transform->SetLocalPosition(position);
    return go;
}

GameObject* Wall(World& world, const std::string& name, Transform* parent, glm::vec3 position, glm::vec3 size,
                 glm::vec4 color, bool visible) {
    GameObject* go =
        visible ? Block(world, name, parent, position, size, color) : world.CreateGameObject(name, parent);
    // Block has already placed a visible wall.
    if (!visible) go->transform->SetLocalPosition(position);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

}  // namespace content

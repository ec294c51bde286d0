#pragma once
// Turns the catalogue's recipes into object templates: a mesh and its picture, a collider, a rigid
// body and the ObjScript of the kind. Meshes and colliders are fitted once per kind and shared.

#include <memory>
#include <unordered_map>
#include <vector>

#include "content/Catalogue.h"
#include "platform/core/Template.h"
#include "platform/physics/FittedCollider.h"

class Material;
class Mesh;
struct Sprite;

namespace content {

class ObjectTemplates {
public:
    explicit ObjectTemplates(std::shared_ptr<const Catalogue> catalogue);

    Template For(Models kind);
    std::vector<Template> ListOf(const std::vector<Models>& kinds);
    std::shared_ptr<Mesh> MeshOf(Models kind);
    // The collider every object of the kind gets.
    const FittedCollider& ColliderOf(Models kind);
    const Catalogue& catalogue() const { return *catalogue_; }

private:
    struct Shared {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Sprite> picture;
        // Fitted on first use, then shared by every template of the kind.
        std::shared_ptr<std::shared_ptr<const FittedCollider>> collider;
    };
    const Shared& SharedOf(Models kind);

    std::shared_ptr<const Catalogue> catalogue_;
    std::shared_ptr<Material> material_;
    std::unordered_map<int, Shared> shared_;
};

}  // namespace content

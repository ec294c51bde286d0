/*
 * Turns a catalogue kind into a template that can spawn it again and again. The first request for
 * a kind builds its mesh and picture and caches them in a map; the collider is left as an empty
 * slot until something needs it. Each template carries its own shared pointers to these pieces, so
 * it keeps working after the ObjectTemplates that made it is gone. Part colours go into the mesh,
 * which lets a single material serve all kinds.
 */
#include "content/ObjectTemplates.h"

#include "content/ColliderFits.h"

#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"

namespace content {
namespace {
// Every kind gets the same three values, so a recipe changes an object's form but not its weight
// or damping.
constexpr float kObjectMass = 1.0f;
constexpr float kObjectDrag = 0.2f;
constexpr float kObjectAngularDrag = 0.5f;

::Primitive ToMeshPrimitive(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Sphere:
            return ::Primitive::Sphere;
        case PrimitiveShape::Box:
            return ::Primitive::Box;
        case PrimitiveShape::RoundedBox:
            return ::Primitive::RoundedBox;
        case PrimitiveShape::Cylinder:
            return ::Primitive::Cylinder;
        case PrimitiveShape::Capsule:
            return ::Primitive::Capsule;
        case PrimitiveShape::Cone:
            return ::Primitive::Cone;
        case PrimitiveShape::Torus:
            return ::Primitive::Torus;
    }
    // Reached only by a value outside the enumerators; it then becomes a box.
    return ::Primitive::Box;
}

}  // namespace

ObjectTemplates::ObjectTemplates(std::shared_ptr<const Catalogue> catalogue)
    : catalogue_(std::move(catalogue)), material_(std::make_shared<Material>("objects")) {
    // Reads the member, since the parameter has been moved from and is null by now.
    ColliderFits::Prefetch(catalogue_);
}

// The returned reference stays valid while other kinds are added: an unordered_map keeps its
// elements in place when it grows, and nothing here erases one.
const ObjectTemplates::Shared& ObjectTemplates::SharedOf(Models kind) {
    auto it = shared_.find(static_cast<int>(kind));
    if (it != shared_.end()) return it->second;
    const KindRecipe& recipe = catalogue_->Recipe(kind);
    MeshBuilder builder;
    for (const RecipePart& part : recipe.parts) {
        // A torus takes half of size.y and ignores the recipe's radius: a size.y of 0.2 passes
        // 0.1.
        const float param = part.shape == PrimitiveShape::Torus ? part.size.y / 2 : part.radius;
        builder.AddShape(ToMeshPrimitive(part.shape), part.size, {part.offset, part.rotation, glm::vec3(1)},
                         part.color, param);
    }
    Shared s;
    s.mesh = builder.Build(std::string(ModelsName(kind)));
    s.picture = Sprite::PictureOf(s.mesh);
    s.picture->pictureAngles = recipe.view;
    // Only the outer pointer is made here. Templates copy it, so whoever fills the inner one first
    // fills it for all of them.
    s.collider = std::make_shared<std::shared_ptr<const FittedCollider>>();
    return shared_.emplace(static_cast<int>(kind), std::move(s)).first->second;
}

const FittedCollider& ObjectTemplates::ColliderOf(Models kind) {
    auto& fit = *SharedOf(kind).collider;
    if (!fit) fit = ColliderFits::For(catalogue_->Recipe(kind));
    return *fit;
}

std::shared_ptr<Mesh> ObjectTemplates::MeshOf(Models kind) {
    return SharedOf(kind).mesh;
}

// The locals are copies on purpose: naming a member inside the [=] lambda would capture `this` and
// tie the template to this object's lifetime.
Template ObjectTemplates::For(Models kind) {
    const Shared& s = SharedOf(kind);
    const KindRecipe& recipe = catalogue_->Recipe(kind);
    auto mesh = s.mesh;
    auto picture = s.picture;
    auto collider = s.collider;
    auto catalogue = catalogue_;
    auto material = material_;
    const glm::vec4 color = recipe.objColor;
    const int price = recipe.price;
    return Template(std::string(ModelsName(kind)), [=](World& world, Transform* parent) {
        GameObject* go = world.CreateGameObject(std::string(ModelsName(kind)), parent);
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<MeshRenderer>()->sharedMaterial = material;
        // The first spawn of a kind pays for the collider unless ColliderOf has already filled the
        // slot.
        if (!*collider) *collider = ColliderFits::For(catalogue->Recipe(kind));
        (*collider)->AddTo(*go);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = kObjectMass;
        rb->drag = kObjectDrag;
        rb->angularDrag = kObjectAngularDrag;
        auto* obj = go->AddComponent<ObjScript>();
        obj->objName = kind;
        obj->price = price;
        obj->picture = picture;
        obj->objColor = color;
        return go;
    });
}

// Keeps order and duplicates: a kind listed twice gives two templates over one mesh.
std::vector<Template> ObjectTemplates::ListOf(const std::vector<Models>& kinds) {
    std::vector<Template> out;
    out.reserve(kinds.size());
    for (Models k : kinds) out.push_back(For(k));
    return out;
}

}  // namespace content

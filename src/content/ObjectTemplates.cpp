#include "content/ObjectTemplates.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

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
constexpr float kObjectMass = 1.0f;
constexpr float kObjectDrag = 0.2f;
constexpr float kObjectAngularDrag = 0.5f;
// Shares of a kind's largest extent. A primitive is judged against the true shape, the reduced hull
// against the exact hull of the recipe's points (itself a little inside the true shape); the rounding
// of a hull's corners counts towards its share.
constexpr float kPrimitiveTolerance = 0.025f;
constexpr float kHullTolerance = 0.025f;
constexpr int kMaxHullCorners = 32;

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
    return ::Primitive::Box;
}

std::string GeometryKey(const KindRecipe& recipe) {
    std::string key;
    for (const RecipePart& p : recipe.parts) {
        const float values[] = {static_cast<float>(p.shape),
                                p.size.x,
                                p.size.y,
                                p.size.z,
                                p.offset.x,
                                p.offset.y,
                                p.offset.z,
                                p.rotation.x,
                                p.rotation.y,
                                p.rotation.z,
                                p.radius};
        key.append(reinterpret_cast<const char*>(values), sizeof values);
    }
    return key;
}

// A fit takes a millisecond or two and every scene load reads the catalogue afresh, so fits are
// kept for the whole process, under the recipe's geometry, and made when a kind is first built.
std::shared_ptr<const FittedCollider> FitFor(const KindRecipe& recipe) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const FittedCollider>> fits;
    const std::string key = GeometryKey(recipe);
    {
        const std::lock_guard lock(mutex);
        if (auto it = fits.find(key); it != fits.end()) return it->second;
    }
    auto fit = std::make_shared<const FittedCollider>(FittedCollider::Fit(
        recipe.HullPoints(), [&](glm::vec3 d) { return recipe.Reach(d); },
        ObjectTemplates::ColliderTolerances(recipe)));
    const std::lock_guard lock(mutex);
    return fits.emplace(key, std::move(fit)).first->second;
}
}  // namespace

ObjectTemplates::ObjectTemplates(std::shared_ptr<const Catalogue> catalogue)
    : catalogue_(std::move(catalogue)), material_(std::make_shared<Material>("objects")) {}

const ObjectTemplates::Shared& ObjectTemplates::SharedOf(Models kind) {
    auto it = shared_.find(static_cast<int>(kind));
    if (it != shared_.end()) return it->second;
    const KindRecipe& recipe = catalogue_->Recipe(kind);
    MeshBuilder builder;
    for (const RecipePart& part : recipe.parts) {
        const float param = part.shape == PrimitiveShape::Torus ? part.size.y / 2 : part.radius;
        builder.AddShape(ToMeshPrimitive(part.shape), part.size, {part.offset, part.rotation, glm::vec3(1)},
                         part.color, param);
    }
    Shared s;
    s.mesh = builder.Build(std::string(ModelsName(kind)));
    s.picture = Sprite::PictureOf(s.mesh);
    s.collider = std::make_shared<std::shared_ptr<const FittedCollider>>();
    return shared_.emplace(static_cast<int>(kind), std::move(s)).first->second;
}

FittedCollider::Tolerances ObjectTemplates::ColliderTolerances(const KindRecipe& recipe) {
    const glm::vec3 half = recipe.Bounds().halfExtents;
    const float size = 2 * std::max({half.x, half.y, half.z});
    return {kPrimitiveTolerance * size, kHullTolerance * size, kMaxHullCorners};
}

const FittedCollider& ObjectTemplates::ColliderOf(Models kind) {
    auto& fit = *SharedOf(kind).collider;
    if (!fit) fit = FitFor(catalogue_->Recipe(kind));
    return *fit;
}

std::shared_ptr<Mesh> ObjectTemplates::MeshOf(Models kind) {
    return SharedOf(kind).mesh;
}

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
        if (!*collider) *collider = FitFor(catalogue->Recipe(kind));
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

std::vector<Template> ObjectTemplates::ListOf(const std::vector<Models>& kinds) {
    std::vector<Template> out;
    out.reserve(kinds.size());
    for (Models k : kinds) out.push_back(For(k));
    return out;
}

}  // namespace content

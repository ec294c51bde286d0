/*
 * Runs a template's builder inside a world build, either once for the cached prototype or anew for
 * each clone. Nested builds only count depth, so waking waits for the outermost EndBuild.
 */
#include "platform/core/Template.h"

#include <cassert>

#include "platform/core/World.h"
#include "platform/loop/Engine.h"

GameObject* Template::prototype() const {
    if (!builder_) return nullptr;
    // The Ref is weak: a prototype that was destroyed reads as null and is built again.
    if (!prototype_) {
        World& world = Engine::Current().world();
        world.BeginBuild();
        prototype_ = Ref<GameObject>(builder_(world, world.PrototypeHolder()));
        world.EndBuild();
    }
    return prototype_.get();
}

GameObject* Template::Instantiate(Transform* parent) const {
    assert(builder_ && "Instantiate of an empty Template; give it a builder");
    World& world = Engine::Current().world();
    world.BeginBuild();
    GameObject* clone = builder_(world, parent);
    world.EndBuild();
    return clone;
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    return tmpl.Instantiate(parent);
}

GameObject* Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation, Transform* parent) {
    World& world = Engine::Current().world();
    // This outer build holds back Awake until the world position and rotation are set.
    world.BeginBuild();
    GameObject* clone = tmpl.Instantiate(parent);
    clone->transform->SetPosition(position);
    clone->transform->SetRotation(rotation);
    world.EndBuild();
    return clone;
}

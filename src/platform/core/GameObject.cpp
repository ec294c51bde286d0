#include "platform/core/GameObject.h"

#include "platform/core/World.h"

GameObject::GameObject(World& world, std::string objectName) : world_(&world) {
    name = std::move(objectName);
}

GameObject::~GameObject() {
    // Newest first, so no component outlives the Transform it may still touch in its destructor.
    while (!components_.empty()) components_.pop_back();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform; t; t = t->parent())
        if (!t->gameObject->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    const bool parentActive = !transform->parent() || transform->parent()->gameObject->activeInHierarchy();
    activeSelf_ = value;
    if (parentActive) PropagateActive(value);
}

void GameObject::PropagateActive(bool nowActive) {
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyRequested()) continue;
        if (nowActive) {
            if (world_->building()) {
                world_->pendingWake_.push_back(&c);  // EndBuild wakes and enables it
                continue;
            }
            if (!c.awoken_) world_->Wake(c);
            if (c.enabled_ && !c.enableCalled_ && activeInHierarchy()) world_->Enable(c);
        } else if (c.enableCalled_) {
            world_->Disable(c);
        }
    }
    // A child that is inactive itself did not change state with us.
    for (size_t i = 0; i < transform->children_.size(); ++i) {
        GameObject& child = *transform->children_[i]->gameObject;
        if (child.activeSelf_) child.PropagateActive(nowActive);
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject = this;
    component->transform = transform;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->OnComponentAdded(c);
}

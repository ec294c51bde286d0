#pragma once
// A template ("prefab"): a builder plus one inactive prototype made by it, so code can inspect what a
// clone would hold. Instantiate runs the builder again, so clones are independent and their inner
// references point into themselves. Components of a clone wake once the whole clone is built.

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "platform/core/Ref.h"

class GameObject;
class Transform;
class World;

class Template {
public:
    using Builder = std::function<GameObject*(World&, Transform* parent)>;

    Template() = default;
    Template(std::string name, Builder builder) : name_(std::move(name)), builder_(std::move(builder)) {}

    const std::string& name() const { return name_; }
    bool valid() const { return static_cast<bool>(builder_); }

    // Built on first use under an inactive holder that survives scene loads; never awoken.
    GameObject* prototype() const;
    template <class T>
    T* prototypeComponent() const;

    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string name_;
    Builder builder_;
    mutable Ref<GameObject> prototype_;
};

GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);

#include "platform/core/GameObject.h"

template <class T>
T* Template::prototypeComponent() const {
    GameObject* p = prototype();
    return p ? p->GetComponent<T>() : nullptr;
}

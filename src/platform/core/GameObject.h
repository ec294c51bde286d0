#pragma once
// A scene object: a name, a tag, a transform and the components that give it behaviour. The World owns it
// (made with World::CreateGameObject, never alone) and its components; Destroy takes effect at the end of
// the frame, so hold a Ref to one that may die. Inactive objects and their children run no component.
// Main thread only.

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;
    // Not owned through this pointer. SetActive and the searches through children use it
    // unchecked, so it must be set before them.
    Transform* transform = nullptr;

    // This object's own flag alone; it can be true while an inactive parent keeps the object
    // inactive.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    World& world() const { return *world_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
        // The constructor runs before Attach sets gameObject and transform, so a component cannot
        // use them there.
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        // The object keeps ownership; the caller must not delete the pointer.
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        // Goes in the order of adding, so the earliest match wins when there are several.
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // Depth first, this object first; inactive objects only when asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search of its whole branch, as its descendants are inactive
        // too.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform->children())
            if (T* t = child->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }

    template <class T>
    T* GetComponentInParent() const {
        // Starts at this object itself and looks at inactive ancestors as well.
        for (Transform* t = transform; t; t = t->parent())
            if (T* c = t->gameObject->GetComponent<T>()) return c;
        return nullptr;
    }

    // Unlike the searches, this also shows components marked for destruction but still stored.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool CompareTag(const std::string& value) const { return tag == value; }

    // Survives scene loads (set on a root object).
    bool dontDestroyOnLoad = false;

private:
    friend class World;
    friend class Transform;
    GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Called when activeInHierarchy flips, on this object and its descendants.
    void PropagateActive(bool nowActive);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // One list is passed down the tree, so an object's matches come before those of its
        // children.
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (!c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* child : transform->children())
            child->gameObject->CollectInChildren(out, includeInactive);
    }

    World* world_;
    uint64_t serial_ = 0;  // creation order, for the world's lists by type
    bool activeSelf_ = true;
    // In order of adding, which the destructor relies on to remove the newest first. Each
    // component is allocated separately, so pointers to it stay valid when the vector grows.
    std::vector<std::unique_ptr<Component>> components_;
};

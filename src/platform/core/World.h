#pragma once
// Owns every scene object. Creation, the per-frame passes over components and deferred destruction.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new active object with a plain Transform (or TTransform), as a child of parent if given.
    template <class TTransform = Transform>
    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr) {
        return CreateWith(name, parent, std::make_unique<TTransform>());
    }

    // Destroys at the end of this frame, or once `delay` seconds of scaled time have passed.
    // Destroying a GameObject takes its children; destroying a component removes only it.
    void Destroy(Object* target, float delay = 0);

    // While a build is open, components added to new objects are not awoken; EndBuild wakes them in
    // order, once all their fields are set, as a clone or a freshly loaded scene expects.
    void BeginBuild();
    void EndBuild();
    bool building() const { return buildDepth_ > 0; }

    void UpdatePass();
    void LateUpdatePass();
    // Runs due delayed destructions and everything destroyed during the frame.
    void DestroyPass();
    // Destroys every root object not marked dontDestroyOnLoad, at once.
    void DestroySceneObjects();
    // Destroys everything at once (engine shutdown).
    void DestroyAll();

    std::vector<GameObject*> Roots() const;
    size_t ObjectCount() const { return objects_.size(); }
    GameObject* Find(const std::string& name) const;

    // The inactive root that holds the templates' prototypes; it survives scene loads. Searches of the
    // scene (Find, FindObjectsOfType even with includeInactive) never see what lies under it.
    Transform* PrototypeHolder();
    bool IsPrototype(const GameObject& go) const;

    // Searches by type walk a list of that type's components, kept from the first search for it on,
    // in scene order (objects as they were created, each object's components as they were added).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        Visit<T>(includeInactive, [&](T* t) {
            out.push_back(t);
            return false;
        });
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return FindFirst<T>([](const T&) { return true; }, includeInactive);
    }
    // The first component of type T in scene order that `accept` takes, without building a list.
    template <class T, class Accept>
    T* FindFirst(Accept&& accept, bool includeInactive = false) const {
        T* found = nullptr;
        Visit<T>(includeInactive, [&](T* t) {
            if (!accept(*t)) return false;
            found = t;
            return true;
        });
        return found;
    }

private:
    struct TypeList {
        std::type_index type;
        bool (*matches)(Component&);
        std::vector<Component*> components;  // in scene order
    };
    template <class T>
    static bool Matches(Component& c) {
        return dynamic_cast<T*>(&c) != nullptr;
    }
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);
    }
    // Calls `f` on each live component of type T in scene order until it returns true.
    template <class T, class F>
    void Visit(bool includeInactive, F&& f) const {
        for (Component* c : ListOf(typeid(T), &Matches<T>)) {
            const GameObject& o = *c->gameObject;
            if (c->destroyRequested() || o.destroyRequested()) continue;
            if (includeInactive ? IsPrototype(o) : !o.activeInHierarchy()) continue;
            if (f(As<T>(c))) return;
        }
    }
    const std::vector<Component*>& ListOf(std::type_index type, bool (*matches)(Component&)) const;
    void Listed(Component& c);
    static bool SceneOrder(const Component* a, const Component* b);

    friend class GameObject;
    friend class Component;
    friend class Transform;
    GameObject* CreateWith(const std::string& name, Transform* parent, std::unique_ptr<Transform> transform);
    void OnComponentAdded(Component& c);
    void Wake(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void MarkDestroy(GameObject& go);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> ticking_;  // creation order; destroyed entries removed in DestroyPass
    std::vector<Component*> pendingWake_;
    struct Delayed {
        Ref<Object> target;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<Object*> toDestroy_;
    Ref<GameObject> prototypeHolder_;
    int buildDepth_ = 0;
    mutable std::vector<TypeList> typeLists_;
    uint64_t nextObjectSerial_ = 1;
    uint64_t nextComponentSerial_ = 1;
};

#pragma once
// Owns every scene object. Creation, the per-frame passes over components and deferred destruction.

#include <functional>
#include <memory>
#include <string>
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

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyRequested() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (includeInactive && IsPrototype(*o)) continue;
            for (const auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

private:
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
};

/*
 * Holds ownership of the game objects and drives their components from waking to destruction. A
 * new component gets its serial, joins the lists and is woken at once, or when the outermost build
 * ends. The frame passes walk ticking_, while Destroy only marks and queues; DestroyPass later
 * runs the hooks, purges the raw pointers and frees the memory. Hooks may create, destroy or
 * reparent, so state is checked again after they run.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "platform/time/Time.h"

World::World() = default;

World::~World() {
    // Done here, while the members are still alive for the hooks to use.
    DestroyAll();
}

GameObject* World::CreateWith(const std::string& name, Transform* parent,
                              std::unique_ptr<Transform> transform) {
    std::unique_ptr<GameObject> go(new GameObject(*this, name));
    GameObject* raw = go.get();
    raw->serial_ = nextObjectSerial_++;
    transform->gameObject = raw;
    transform->transform = transform.get();
    raw->transform = transform.get();
    objects_.push_back(std::move(go));
    // Linked by hand before Attach, so the object is in its final place when its Transform is
    // added; no change is counted.
    if (parent) {
        transform->parent_ = parent;
        parent->children_.push_back(transform.get());
    }
    raw->Attach(std::move(transform));
    return raw;
}

void World::OnComponentAdded(Component& c) {
    // The serial comes first because Listed sorts by it.
    c.serial_ = nextComponentSerial_++;
    Listed(c);
    if (c.WantsUpdate()) ticking_.push_back(&c);
    if (building()) {
        pendingWake_.push_back(&c);
        return;
    }
    if (!c.gameObject->activeInHierarchy()) return;
    Wake(c);
    // Awake may have disabled, deactivated, destroyed or already enabled the component, so each is
    // checked again.
    if (c.enabled_ && !c.enableCalled_ && c.gameObject->activeInHierarchy() && !c.destroyRequested())
        Enable(c);
}

void World::Wake(Component& c) {
    // Set before the hook so that nested code does not wake it twice. Only awoken components get
    // OnDestroy.
    c.awoken_ = true;
    c.Awake();
}

void World::Enable(Component& c) {
    c.enableCalled_ = true;
    c.OnEnable();
}

void World::Disable(Component& c) {
    c.enableCalled_ = false;
    c.OnDisable();
    // Disabling just the component leaves its routines running; they stop when the object itself
    // is inactive.
    if (!c.gameObject->activeInHierarchy()) c.StopAllRoutines();
}

void World::BeginBuild() {
    ++buildDepth_;
}

void World::EndBuild() {
    assert(buildDepth_ > 0 && "EndBuild without BeginBuild");
    if (--buildDepth_ > 0) return;
    std::vector<Component*> wake;
    // Swapped out so that a build opened by one of the hooks below collects into its own list.
    wake.swap(pendingWake_);
    // Weak handles, as a hook may lead to the destruction of components further down the list.
    std::vector<Ref<Component>> refs(wake.begin(), wake.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        // Components under an inactive object are dropped from the queue without being awoken,
        // which is how prototypes stay asleep.
        if (!c || c->destroyRequested() || !c->gameObject->activeInHierarchy()) continue;
        if (!c->awoken_) Wake(*c);
        if (c->enabled_ && !c->enableCalled_ && c->gameObject->activeInHierarchy()) Enable(*c);
    }
}

void World::UpdatePass() {
    // The count is fixed up front, so components added during the pass wait for the next one.
    // Indexing survives reallocation of ticking_, but the list must not shrink meanwhile: no
    // DestroyPass or DestroySceneObjects from within Update.
    const size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticking_[i];
        if (!c || c->destroyRequested() || !c->awoken_ || !c->isActiveAndEnabled()) continue;
        // Start runs once, right before the first Update. If it disables or destroys its
        // component, that Update is skipped.
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        }
        c->Update();
    }
}

void World::LateUpdatePass() {
    const size_t count = ticking_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = ticking_[i];
        // Requiring started_ keeps out components added during UpdatePass, which have not had
        // Start yet.
        if (!c || !c->started_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        c->LateUpdate();
    }
}

void World::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0) {
        // Not marked as destroyed until due: asked at time 10 with delay 2.5, it waits for 12.5.
        // The weak handle lets the target die earlier by other means.
        delayed_.push_back({Ref<Object>(target), Time::timeAsDouble + delay});
        return;
    }
    if (target->destroyRequested_) return;
    target->destroyRequested_ = true;
    toDestroy_.push_back(target);
}

void World::DestroyPass() {
    if (!delayed_.empty()) {
        std::vector<Delayed> due;
        std::erase_if(delayed_, [&](const Delayed& d) {
            if (!d.target) return true;
            // The small margin keeps rounding in the clock from delaying a destruction by a frame.
            if (d.at <= Time::timeAsDouble + 1e-6) {
                due.push_back(d);
                return true;
            }
            return false;
        });
        for (auto& d : due)
            if (Object* o = d.target.get()) Destroy(o);
    }
    // OnDestroy hooks may destroy more; keep going until nothing is left.
    while (!toDestroy_.empty()) {
        // Destroying one entry can free later ones, such as a child queued along with its parent,
        // so the batch holds Refs. Clearing the queue lets requests from hooks form the next
        // batch.
        std::vector<Ref<Object>> batch(toDestroy_.begin(), toDestroy_.end());
        toDestroy_.clear();
        for (auto& ref : batch) {
            Object* o = ref.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(*go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(*c);
        }
    }
}

namespace {
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    // Parents come before their children, which is also the order their hooks run in.
    out.push_back(&go);
    for (Transform* child : go.transform->children()) CollectSubtree(*child->gameObject, out);
}
}  // namespace

void World::DestroyNow(GameObject& root) {
    // OnDisable/OnDestroy hooks may give a dying object new children; those die with it, so keep
    // collecting until the subtree holds nothing whose hooks have not run.
    std::unordered_set<const GameObject*> dying;
    std::vector<GameObject*> dead;
    // The first round starts at root; later rounds search again from each object already handled.
    // The dying set lets only newcomers through, and the loop ends when a round finds none.
    for (;;) {
        std::vector<GameObject*> subtree;
        for (GameObject* go : dead) CollectSubtree(*go, subtree);
        if (dead.empty()) CollectSubtree(root, subtree);
        std::vector<Ref<GameObject>> fresh;
        for (GameObject* go : subtree)
            if (dying.insert(go).second) fresh.emplace_back(go);
        if (fresh.empty()) break;
        for (auto& ref : fresh) {
            GameObject* go = ref.get();
            if (!go) continue;
            dead.push_back(go);
            // Children were not marked by Destroy; marking them here makes further requests for
            // them do nothing.
            go->destroyRequested_ = true;
            // By index, since a hook may add components and grow the vector.
            for (size_t i = 0; i < go->components_.size(); ++i) {
                Component& c = *go->components_[i];
                if (c.enableCalled_) {
                    c.enableCalled_ = false;
                    c.OnDisable();
                }
                c.StopAllRoutines();
                if (c.awoken_) c.OnDestroy();
            }
        }
    }
    // Unlink every dying object from a parent that lives on (a hook may have moved one out).
    for (GameObject* go : dead) {
        Transform* parent = go->transform->parent_;
        if (!parent || dying.count(parent->gameObject)) continue;
        std::erase(parent->children_, go->transform);
        go->transform->parent_ = nullptr;
    }
    // Every raw list is purged before objects_, because these tests still read c->gameObject.
    // Erasing from objects_ comes last, frees the memory and turns the remaining Refs null.
    std::erase_if(ticking_, [&](Component* c) { return dying.count(c->gameObject) > 0; });
    std::erase_if(pendingWake_, [&](Component* c) { return dying.count(c->gameObject) > 0; });
    // A hook may have asked to destroy a part of what dies here; that request must not outlive it.
    std::erase_if(toDestroy_, [&](Object* o) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return dying.count(go) > 0;
        auto* c = dynamic_cast<Component*>(o);
        return c && dying.count(c->gameObject) > 0;
    });
    for (TypeList& list : typeLists_)
        std::erase_if(list.components, [&](Component* c) { return dying.count(c->gameObject) > 0; });
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return dying.count(o.get()) > 0; });
}

void World::DestroyComponentNow(Component& c) {
    assert(!dynamic_cast<Transform*>(&c) && "A Transform goes only with its GameObject; destroy the object");
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    c.StopAllRoutines();
    if (c.awoken_) c.OnDestroy();
    std::erase(ticking_, &c);
    std::erase(pendingWake_, &c);
    for (TypeList& list : typeLists_) std::erase(list.components, &c);
    auto& comps = c.gameObject->components_;
    // Frees the component, so c must not be used after this line.
    std::erase_if(comps, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform->parent()) out.push_back(o.get());
    return out;
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o->name == name && o->activeInHierarchy() && !o->destroyRequested()) return o.get();
    return nullptr;
}

void World::DestroySceneObjects() {
    // Roots returns a copy, and only a root's own flag counts: a child marked dontDestroyOnLoad
    // still dies with an unmarked root.
    for (GameObject* root : Roots())
        if (!root->dontDestroyOnLoad) Destroy(root);
    // Also carries out whatever else was queued or due, even on objects that are kept.
    DestroyPass();
}

void World::DestroyAll() {
    // OnDestroy hooks may create objects; they go too (with a bound, should a hook always make more).
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        for (GameObject* root : Roots()) Destroy(root);
        DestroyPass();
    }
    delayed_.clear();
}

bool World::SceneOrder(const Component* a, const Component* b) {
    // Object 3 with component 9 sorts before object 5 with component 7: a late addition to an old
    // object stays with that object.
    if (a->gameObject != b->gameObject) return a->gameObject->serial_ < b->gameObject->serial_;
    return a->serial_ < b->serial_;
}

const std::vector<Component*>& World::ListOf(std::type_index type, bool (*matches)(Component&)) const {
    for (const TypeList& list : typeLists_)
        if (list.type == type) return list.components;
    // First search for this type: scanning objects_ in creation order yields scene order, and
    // Listed keeps it so afterwards. An empty list is kept too. The returned reference lasts only
    // until a search for another new type grows typeLists_.
    TypeList list{type, matches, {}};
    for (const auto& o : objects_)
        for (const auto& c : o->components())
            if (matches(*c)) list.components.push_back(c.get());
    typeLists_.push_back(std::move(list));
    return typeLists_.back().components;
}

void World::Listed(Component& c) {
    for (TypeList& list : typeLists_) {
        // One component can enter several lists, since a search for a base type matches it as
        // well.
        if (!list.matches(c)) continue;
        // Almost always the newest object's: the end of the list.
        auto& v = list.components;
        v.insert(std::upper_bound(v.begin(), v.end(), &c, SceneOrder), &c);
    }
}

Transform* World::PrototypeHolder() {
    // The handle is weak, so a new holder is made if the old one was destroyed, as DestroyAll
    // does.
    if (GameObject* holder = prototypeHolder_.get()) return holder->transform;
    GameObject* holder = CreateGameObject("[prototypes]");
    holder->dontDestroyOnLoad = true;
    holder->SetActive(false);
    prototypeHolder_ = Ref<GameObject>(holder);
    return holder->transform;
}

bool World::IsPrototype(const GameObject& go) const {
    const GameObject* holder = prototypeHolder_.get();
    if (!holder) return false;
    // Starts at the object itself, so the holder counts as a prototype too.
    for (const Transform* t = go.transform; t; t = t->parent())
        if (t->gameObject == holder) return true;
    return false;
}

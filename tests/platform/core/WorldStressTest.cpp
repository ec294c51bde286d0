// Many frames of seeded, mixed scene changes, including from inside hooks and routines: the hierarchy
// must stay consistent and nothing may be touched after it is freed (run it under the asan preset).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Tween.h"
#include "support/EngineTest.h"

namespace {
struct Chaos;

// State shared by the mutations of one seed. Entries in all do not keep objects alive: they read
// as null once the object is destroyed, so users must check them.
struct Scene {
    std::mt19937 rng;
    std::vector<Ref<GameObject>> all;
    World* world = nullptr;

    // Gives 0 to n - 1, so n must be at least 1. Every random choice goes through this one
    // generator, which lets a failing seed be replayed.
    int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(int percent) { return Roll(100) < percent; }
    // Tries up to four random entries, since some may refer to destroyed objects. It can return
    // null even while live objects exist.
    GameObject* Pick() {
        for (int tries = 0; tries < 4 && !all.empty(); ++tries)
            if (GameObject* go = all[static_cast<size_t>(Roll(static_cast<int>(all.size())))].get())
                return go;
        return nullptr;
    }
    GameObject* Spawn(Transform* parent);
    void Mutate();
};

// How hooks and routines, which receive no Scene argument, reach the current one. It must point to
// a live Scene whenever engine code can run a hook, shutdown included.
Scene* gScene = nullptr;

// Changes the scene from inside a running routine, possibly destroying or disabling the object
// that owns it. The second change comes after a timed wait, by which time the scene has moved on.
Routine Meddle(int frames) {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    gScene->Mutate();
    co_await Wait(0.05f);
    gScene->Mutate();
}

// Meddles from within lifecycle hooks. The hooks can nest, because a mutation may spawn another
// Chaos whose Awake rolls again; the low chances keep such chains short.
struct Chaos : Component {
    void Awake() override {
        if (gScene->Chance(3)) gScene->Mutate();
    }
    void Update() override {
        if (gScene->Chance(5)) gScene->Mutate();
    }
    void OnDisable() override {
        if (gScene->Chance(10)) {
            if (GameObject* other = gScene->Pick(); other && other != gameObject)
                other->SetActive(gScene->Chance(50));
        }
    }
    void OnDestroy() override {
        if (gScene->Chance(20)) Destroy(gScene->Pick());
        // Attaches a new child to an object that is itself being torn down.
        if (gScene->Chance(10)) gScene->Spawn(transform);
        if (gScene->Chance(10)) {
            if (GameObject* other = gScene->Pick(); other && other != gameObject) {
                // Moves a child out of the dying object. The IsChildOf test rules out a target
                // below that child, which would turn the hierarchy into a loop.
                if (Transform* c = transform->childCount() ? transform->GetChild(0) : nullptr;
                    c && !other->transform->IsChildOf(c))
                    c->SetParent(other->transform);
            }
        }
    }
};

GameObject* Scene::Spawn(Transform* parent) {
    GameObject* go = world->CreateGameObject("o", parent);
    // Listed before Chaos is added, so any hook that runs from then on can already pick it, and
    // the object count check will include it.
    all.emplace_back(go);
    Chaos* chaos = go->AddComponent<Chaos>();
    if (Chance(30)) chaos->StartRoutine("meddle", Meddle(Roll(10)));
    return go;
}

// Applies one random change out of nine equally likely rolls; spawning owns two of them. go may be
// null, so each case checks it before use.
void Scene::Mutate() {
    GameObject* go = Pick();
    switch (Roll(9)) {
        case 0:
        case 1:
            Spawn(go && Chance(70) ? go->transform : nullptr);
            break;
        case 2:
            // Half of the removals use no delay, the rest 0 to 0.4 s in steps of 0.1, so other
            // changes can hit an object already due for destruction.
            if (go) Destroy(go, Chance(50) ? 0.0f : 0.1f * static_cast<float>(Roll(5)));
            break;
        case 3:
            if (go) go->SetActive(!go->activeSelf());
            break;
        case 4:
            // Reparents only when the target is not below go, to avoid a cycle. If there is no
            // such target, go is detached and becomes a root.
            if (GameObject* other = Pick(); go && other && !other->transform->IsChildOf(go->transform))
                go->transform->SetParent(other->transform, Chance(50));
            else if (go)
                go->transform->SetParent(nullptr);
            break;
        case 5:
            // The target may be destroyed while its tween is running. The completion callback
            // captures this Scene, which therefore has to outlive the engine's tweens.
            if (go)
                tween::LocalMove(go->transform, glm::vec3(1, 2, 3), 0.2f)
                    .SetLoops(Chance(20) ? -1 : 1, LoopType::Yoyo)
                    .OnComplete([this] {
                        if (Chance(30)) Destroy(Pick());
                    });
            break;
        case 6:
            // Removes only the component; the object stays in the world without its hooks.
            if (go && Chance(50))
                if (auto* c = go->GetComponent<Chaos>()) Destroy(c);
            break;
        case 7: {
            // A clone: its components wake together at the end of the build, and may change the scene then.
            static const Template pair("pair", [](World& w, Transform* parent) {
                GameObject* root = w.CreateGameObject("pair", parent);
                root->AddComponent<Chaos>();
                w.CreateGameObject("part", root->transform)->AddComponent<Chaos>();
                return root;
            });
            GameObject* clone = pair.Instantiate(go && Chance(50) ? go->transform : nullptr);
            // Template objects bypass Spawn, so the root and its children are listed here;
            // otherwise the world would hold more objects than CheckHierarchy counts.
            all.emplace_back(clone);
            for (Transform* c : clone->transform->children()) all.emplace_back(c->gameObject);
            break;
        }
        case 8:
            // Two chances in a hundred on one roll in nine, about 1 in 450 mutations. The four
            // direct calls per frame over 2000 frames make roughly 18 scene loads per seed.
            if (Chance(2)) {
                if (go && !go->transform->parent()) go->dontDestroyOnLoad = true;
                SceneManager::Get().LoadScene(0);
            }
            break;
    }
}

// Compares parent links, child lists, active state and the object count with each other. It
// returns void because ASSERT macros need that, and a failure only leaves this function, so the
// caller has to check for it.
void CheckHierarchy(World& world, const std::vector<Ref<GameObject>>& all) {
    size_t alive = 0;
    for (const auto& ref : all) {
        GameObject* go = ref.get();
        if (!go) continue;
        ++alive;
        Transform* t = go->transform;
        if (Transform* p = t->parent()) {
            const auto& siblings = p->children();
            ASSERT_EQ(std::count(siblings.begin(), siblings.end(), t), 1) << "listed once by its parent";
        }
        for (Transform* c : t->children()) ASSERT_EQ(c->parent(), t) << "a child points back at its parent";
        // An object is active in the hierarchy only if it and all its ancestors are active; the
        // walk stops at the first inactive one.
        bool expected = go->activeSelf();
        for (Transform* p = t->parent(); p && expected; p = p->parent())
            expected = p->gameObject->activeSelf();
        ASSERT_EQ(go->activeInHierarchy(), expected);
    }
    ASSERT_EQ(world.ObjectCount(), alive) << "the world holds exactly the objects not yet destroyed";
}

class WorldStressTest : public EngineTest {
protected:
    ~WorldStressTest() override {
        engine.reset();
        gScene = nullptr;
    }
};
}  // namespace

TEST_F(WorldStressTest, MixedChangesKeepTheSceneConsistent) {
    // Without the variable, seeds 1 to 3 run; a value of 10 runs seeds 1 to 10.
    const char* seeds = std::getenv("QUORVEL_STRESS_SEEDS");  // more seeds for a longer hunt
    const int count = seeds ? std::atoi(seeds) : 3;
    for (int seed = 1; seed <= count; ++seed) {
        // The previous engine is gone before the next is built, so two never exist side by side.
        engine.reset();
        engine = std::make_unique<Engine>();
        Scene scene;
        scene.rng.seed(static_cast<unsigned>(seed));
        scene.world = &world();
        gScene = &scene;
        // Scene 0 is what the rare load in Mutate asks for; it starts again with five roots.
        engine->scenes().Register(0, "Loading", [&scene](World&) {
            for (int i = 0; i < 5; ++i) scene.Spawn(nullptr);
        });
        for (int i = 0; i < 20; ++i) scene.Spawn(nullptr);
        for (int frame = 0; frame < 2000; ++frame) {
            for (int k = 0; k < 4; ++k) scene.Mutate();
            Frames(1);
            ASSERT_NO_FATAL_FAILURE(CheckHierarchy(world(), scene.all))
                << "seed " << seed << ", frame " << frame;
            // Keeps the population useful: below 5 objects ten are added, above 400 all are
            // destroyed, which also exercises mass destruction. Dropping dead references
            // afterwards keeps the list from growing over 2000 frames.
            if (world().ObjectCount() < 5)
                for (int i = 0; i < 10; ++i) scene.Spawn(nullptr);
            if (world().ObjectCount() > 400) world().DestroyAll();
            std::erase_if(scene.all, [](const Ref<GameObject>& r) { return !r; });
        }
        engine.reset();  // its shutdown still runs the hooks, which use the scene
    }
}

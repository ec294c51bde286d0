// Destruction, deferred and delayed, and the weak handles that see it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "support/EngineTest.h"

namespace {
// A component whose callbacks each test supplies, so that code can run inside Update and
// OnDestroy. Callbacks left unset are skipped, because calling an empty std::function throws. The
// component passes itself in, which lets a callback reach its object and transform.
class Hooked : public Component {
public:
    std::function<void(Hooked&)> onUpdate;
    std::function<void(Hooked&)> onDestroy;
    int updates = 0;
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};

class DestroyTest : public EngineTest {};
}  // namespace

TEST_F(DestroyTest, DelayedDestroyTakesTheObjectAndItsChildrenAfterTheDelay) {
    GameObject* parent = world().CreateGameObject("parent");
    GameObject* child = world().CreateGameObject("child", parent->transform);
    // These handles do not keep their targets alive; they turn false once the object is gone,
    // which the raw pointers cannot show.
    Ref<GameObject> p(parent), c(child);
    Ref<Hooked> comp(child->AddComponent<Hooked>());
    Destroy(parent, 2);
    // 127/64 s is just under the delay of 2 s and one more frame makes exactly 2. Steps of 1/64
    // are exact in binary, so no rounding blurs the boundary.
    Frames(127, 1.0f / 64);
    EXPECT_TRUE(p && c && comp);
    Frames(1, 1.0f / 64);
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_FALSE(comp);
    EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(DestroyTest, DelayIsScaledGameTime) {
    Ref<GameObject> go(world().CreateGameObject("a"));
    Destroy(go.get(), 2);
    // At scale 2 the delay of 2 s takes 1 s of real time, or 60 frames of 1/60 s, so the object
    // must outlive 59 frames and go on the next.
    Time::timeScale = 2;
    Frames(59);
    EXPECT_TRUE(go);
    Frames(1);
    EXPECT_FALSE(go);
}

TEST_F(DestroyTest, ObjectLivesUntilTheEndOfTheFrame) {
    GameObject* go = world().CreateGameObject("a");
    Ref<GameObject> ref(go);
    Destroy(go);
    EXPECT_TRUE(ref);
    // Until the frame ends the pointer is still valid and the handle still true; only this flag
    // and the failed lookup show that the object is dying.
    EXPECT_TRUE(go->destroyRequested());
    EXPECT_EQ(world().Find("a"), nullptr) << "a dying object is no longer found";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(DestroyTest, ListsOfRefsKeepDeadEntriesThatLoopsSkip) {
    std::vector<Ref<GameObject>> list;
    for (const char* name : {"o0", "o1", "o2", "o3", "o4"}) list.emplace_back(world().CreateGameObject(name));
    Destroy(list[1].get());
    Destroy(list[3].get());
    Frames(1);
    // Dead handles stay in the list, so code that walks it must test each one before use.
    ASSERT_EQ(list.size(), 5u);
    std::vector<std::string> alive;
    for (const auto& r : list)
        if (r) alive.push_back(r->name);
    EXPECT_EQ(alive, (std::vector<std::string>{"o0", "o2", "o4"}));
    // The identity of a dead handle stays the same from call to call. It is for comparing only, as
    // the object behind it has been freed.
    EXPECT_EQ(list[1].identity(), list[1].identity());
    EXPECT_NE(list[1].identity(), nullptr) << "identity survives, for removing the entry";
}

TEST_F(DestroyTest, ComponentRefsAndCasts) {
    GameObject* go = world().CreateGameObject("a");
    Hooked* h = go->AddComponent<Hooked>();
    Ref<Component> base(h);
    EXPECT_EQ(RefCast<Hooked>(base).get(), h);
    // Destroying the component, not the object, removes just that part; the base-class handle sees
    // it go as well.
    Destroy(h);
    Frames(1);
    EXPECT_FALSE(base);
    EXPECT_TRUE(Ref<GameObject>(go)) << "destroying a component leaves its object";
    EXPECT_EQ(go->GetComponent<Hooked>(), nullptr);
}

TEST_F(DestroyTest, DestroyingInsideUpdateIsSafe) {
    GameObject* a = world().CreateGameObject("a");
    GameObject* b = world().CreateGameObject("b");
    Hooked* ha = a->AddComponent<Hooked>();
    Hooked* hb = b->AddComponent<Hooked>();
    Ref<GameObject> ra(a), rb(b);
    // The callback destroys the object whose Update is running, so both the component and this
    // lambda have to stay alive until the frame ends.
    ha->onUpdate = [b, a](Hooked&) {
        Destroy(b);
        Destroy(a);
        Destroy(a);  // twice is harmless
    };
    Frames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    (void)hb;
}

TEST_F(DestroyTest, DestroyingInsideOnDestroyIsSafe) {
    // The parent's OnDestroy destroys its own child (already dying with it), a component of the
    // child, and an unrelated object; each goes once, and nothing is touched after it is freed.
    GameObject* parent = world().CreateGameObject("parent");
    GameObject* child = world().CreateGameObject("child", parent->transform);
    GameObject* other = world().CreateGameObject("other");
    Hooked* childHook = child->AddComponent<Hooked>();
    int childDestroyed = 0;
    childHook->onDestroy = [&](Hooked&) { ++childDestroyed; };
    // Copies the pointers, which are still valid here because dying objects are not freed before
    // the hooks have run.
    parent->AddComponent<Hooked>()->onDestroy = [=](Hooked&) {
        Destroy(child);
        Destroy(childHook);
        Destroy(other);
    };
    Ref<GameObject> ro(other);
    Destroy(parent);
    // One frame must be enough even for other, whose destruction is only requested while the
    // parent is being destroyed.
    Frames(1);
    // The child is asked to go three ways, with its parent, directly and through its component,
    // yet its hook must run once.
    EXPECT_EQ(childDestroyed, 1);
    EXPECT_FALSE(ro);
    EXPECT_EQ(world().ObjectCount(), 0u);
}

TEST_F(DestroyTest, ChildCreatedOrMovedDuringOnDestroyDoesNotDangle) {
    GameObject* parent = world().CreateGameObject("parent");
    GameObject* keeper = world().CreateGameObject("keeper");
    GameObject* leaving = world().CreateGameObject("leaving", parent->transform);
    Ref<GameObject> spawned;
    // Captures by reference, which holds because the hook runs inside the Frames call below, while
    // these locals exist.
    parent->AddComponent<Hooked>()->onDestroy = [&](Hooked& self) {
        spawned = Ref<GameObject>(self.gameObject->world().CreateGameObject("late child", self.transform));
        leaving->transform->SetParent(keeper->transform);
    };
    Destroy(parent);
    Frames(1);
    EXPECT_FALSE(spawned) << "a child made while its parent dies goes with it";
    EXPECT_EQ(keeper->transform->childCount(), 0) << "a child that left while dying still dies, unlinked";
    // Walks the scene once more, so a link left to a freed child would be followed here.
    Frames(1);
}

TEST_F(DestroyTest, SceneWideDestroyRunsHooksOnce) {
    int destroyed = 0;
    for (int i = 0; i < 3; ++i)
        world().CreateGameObject("o")->AddComponent<Hooked>()->onDestroy = [&](Hooked&) { ++destroyed; };
    // This one is already marked when DestroyAll takes everything, so running its hook for both
    // requests would give 4 instead of 3.
    Destroy(world().Roots()[0]);
    world().DestroyAll();
    EXPECT_EQ(destroyed, 3);
    // DestroyAll does its work at once: the scene is empty without a frame having passed.
    EXPECT_EQ(world().ObjectCount(), 0u);
}

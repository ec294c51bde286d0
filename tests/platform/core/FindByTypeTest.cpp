// Searches by type walk lists the world keeps per type. They must answer exactly as a walk of the
// whole scene would, in the same order, whatever was added, destroyed or switched off before.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "support/EngineTest.h"

namespace {

// Opts out of updates; only its presence in type searches matters here.
struct Shape : Component {
    bool WantsUpdate() const override { return false; }
};
// Derives from Shape, so a search for Shape must return these too, in scene order among the plain
// ones.
struct Round : Shape {};
struct Other : Component {
    bool WantsUpdate() const override { return false; }
};

// The walk the lists stand in for: every object, then every component of it.
template <class T>
std::vector<T*> Walk(const World& world, const std::vector<Ref<GameObject>>& objects, bool includeInactive) {
    // Results come out in object creation order and, within one object, in the order of its
    // components; the comparison with the world's lists is order-sensitive.
    std::vector<T*> out;
    for (const Ref<GameObject>& ref : objects) {
        GameObject* o = ref.get();
        if (!o) continue;
        // An object marked for destruction still has a live handle until the destroy pass, so it
        // has to be skipped by its flag; inactive ones are dropped unless they were asked for.
        if (o->destroyRequested() || (!includeInactive && !o->activeInHierarchy())) continue;
        // Matters just for searches that include inactive objects: a prototype is itself inactive,
        // so the line above has already dropped it otherwise.
        if (includeInactive && world.IsPrototype(*o)) continue;
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    }
    return out;
}

class FindByTypeTest : public EngineTest {
protected:
    std::vector<Ref<GameObject>> objects;  // in creation order; handles of destroyed ones are null

    // Compares three types, with and without inactive objects, against the walk. The single-object
    // search must give the front of the walk's list, or null when that list is empty. The text
    // names the last operation, so a mismatch tells which change caused it.
    void Check(const std::string& after) {
        for (bool inactive : {false, true}) {
            EXPECT_EQ(world().FindObjectsOfType<Shape>(inactive), Walk<Shape>(world(), objects, inactive))
                << after;
            EXPECT_EQ(world().FindObjectsOfType<Round>(inactive), Walk<Round>(world(), objects, inactive))
                << after;
            EXPECT_EQ(world().FindObjectsOfType<Other>(inactive), Walk<Other>(world(), objects, inactive))
                << after;
            const auto rounds = Walk<Round>(world(), objects, inactive);
            EXPECT_EQ(world().FindObjectOfType<Round>(inactive), rounds.empty() ? nullptr : rounds.front())
                << after;
        }
    }
};

}  // namespace

TEST_F(FindByTypeTest, ListsAnswerAsAWalkOfTheSceneWould) {
    // A fixed seed gives the same sequence on each run, so a step named in a failure can be
    // reached again.
    std::mt19937 rng(11);
    // Needs a non-empty list, since it takes a remainder by its size. The result is not null
    // either, because the one step that runs the destroy pass erases dead handles straight after.
    const auto pick = [&] { return objects[rng() % objects.size()].get(); };
    // A first search before anything exists makes the lists empty; later ones keep them.
    Check("nothing yet");
    for (int step = 0; step < 600; ++step) {
        // With no objects left the step is forced to be a creation; otherwise two of the nine
        // values create.
        const int what = objects.empty() ? 0 : static_cast<int>(rng() % 9);
        std::string done;
        switch (what) {
            case 0:
            case 1: {
                // The condition groups as (empty or odd) ? null : pick, so about half of the new
                // objects become children of an existing one.
                GameObject* parent = objects.empty() || rng() % 2 ? nullptr : pick();
                objects.emplace_back(world().CreateGameObject("o", parent ? parent->transform : nullptr));
                done = "create";
                break;
            }
            case 2:
                pick()->AddComponent<Shape>();  // often to an old object: mid-list
                done = "add shape";
                break;
            case 3:
                pick()->AddComponent<Round>();
                done = "add round";
                break;
            case 4:
                pick()->AddComponent<Other>();
                done = "add other";
                break;
            case 5: {
                GameObject* o = pick();
                o->SetActive(!o->activeSelf());
                done = "toggle";
                break;
            }
            case 6: {
                GameObject* o = pick();
                // The lookup may yield a Round as well, since it is a Shape, or nothing at all
                // when the object has neither.
                if (Shape* s = o->GetComponent<Shape>()) ::Destroy(s);
                done = "destroy a component";
                break;
            }
            // The object is just marked here and stays pickable until a destroy pass, so later
            // steps may still add components to it, toggle it or parent new objects under it.
            case 7:
                ::Destroy(pick());
                done = "destroy an object";
                break;
            case 8:
                world().DestroyPass();
                // Children went with their parents.
                std::erase_if(objects, [](const Ref<GameObject>& o) { return !o; });
                done = "end of frame";
                break;
        }
        Check(done + " at step " + std::to_string(step));
        // Stops at the first mismatch, before later steps bury it in repeated failures.
        if (HasFailure()) return;
    }
}

TEST_F(FindByTypeTest, TemplatePrototypesStayOutOfSearches) {
    const Template t("round", [](World& w, Transform* parent) {
        GameObject* go = w.CreateGameObject("round", parent);
        go->AddComponent<Round>();
        return go;
    });
    // Asks for the prototype so that one exists before the search; the empty result would prove
    // nothing without it.
    t.prototype();
    EXPECT_TRUE(world().FindObjectsOfType<Round>(true).empty());
    GameObject* clone = t.Instantiate();
    ASSERT_EQ(world().FindObjectsOfType<Round>().size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<Round>()[0]->gameObject, clone);
}

TEST_F(FindByTypeTest, TheMainCameraIsTheFirstEnabledOneTaggedSo) {
    const auto camera = [&](const char* tag) {
        GameObject* go = world().CreateGameObject("camera");
        go->tag = tag;
        return go->AddComponent<Camera>();
    };
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* stand = camera("Untagged");
    Camera* first = camera("MainCamera");
    Camera* second = camera("MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    first->gameObject->tag = "Untagged";
    EXPECT_EQ(Camera::main(), second);
    // This camera was created first, so once tagged it comes ahead of the second one.
    stand->gameObject->tag = "MainCamera";  // a retag counts at once
    EXPECT_EQ(Camera::main(), stand);
    stand->gameObject->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    ::Destroy(second->gameObject);
    // No frame has run since the destroy call: being marked is enough to take a camera out of the
    // choice.
    EXPECT_EQ(Camera::main(), nullptr);
}

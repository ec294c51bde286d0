/*
 * Checks when component hooks run as objects are created, switched on and off, reparented, built
 * in a batch and destroyed. A recording component appends each hook to the fixture's log, and a
 * test takes the log after each action to compare the exact order. Hooks caused by a state change
 * are expected at once, while Start, the updates and destruction need frames to run. The last test
 * covers component lookups through the hierarchy instead.
 */
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Template.h"
#include "platform/routine/Routine.h"
#include "support/EngineTest.h"

namespace {
// Writes every lifecycle call as "<name>.<hook>" into a shared list.
class Recorder : public Component {
public:
    // While this is null nothing is recorded, so it has to be set before the first hook that a
    // test wants to see.
    std::vector<std::string>* out = nullptr;
    std::string label = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (out) out->push_back(label + "." + hook);
    }
};

class GameObjectTest : public EngineTest {
protected:
    // The engine's shutdown still calls OnDisable/OnDestroy, which write to `log`: end it first.
    ~GameObjectTest() override { engine.reset(); }
    // A recorder attached inside a build, so its label and log are set before Awake.
    Recorder* AddRecorder(GameObject* go, const std::string& label) {
        // Adding a component to an active object would otherwise wake it inside AddComponent,
        // before the two fields below are set, and its Awake would be lost.
        world().BeginBuild();
        auto* r = go->AddComponent<Recorder>();
        r->out = &log;
        r->label = label;
        world().EndBuild();
        return r;
    }
    // Empties the log as it returns it, so each expectation sees just the calls made since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};
using Log = std::vector<std::string>;
}  // namespace

TEST_F(GameObjectTest, LifecycleRunsInOrder) {
    GameObject* go = world().CreateGameObject("a");
    AddRecorder(go, "a");
    EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable"}));
    // Start belongs to the first frame alone, which is why two frames give five entries and not
    // six.
    Frames(2);
    EXPECT_EQ(Take(), (Log{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
    Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    Frames(1);
    // A destroyed object still gets its updates in the frame that follows the call; the disable
    // and destroy hooks come at the end of that frame.
    EXPECT_EQ(Take(), (Log{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    Frames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(GameObjectTest, DeactivationStopsUpdatesAndReactivationEnablesAgain) {
    GameObject* go = world().CreateGameObject("a");
    Recorder* r = AddRecorder(go, "a");
    Frames(1);
    Take();
    go->SetActive(false);
    EXPECT_EQ(Take(), (Log{"a.OnDisable"}));
    EXPECT_FALSE(r->isActiveAndEnabled());
    Frames(3);
    EXPECT_TRUE(Take().empty()) << "no Update or LateUpdate while inactive";
    go->SetActive(true);
    EXPECT_EQ(Take(), (Log{"a.OnEnable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Log{"a.Update", "a.LateUpdate"})) << "Start runs only once";
    go->SetActive(true);
    EXPECT_TRUE(Take().empty()) << "setting the same state again changes nothing";
}

TEST_F(GameObjectTest, ParentStateReachesChildrenButNotAChildThatIsOffItself) {
    GameObject* parent = world().CreateGameObject("p");
    // Both children start out active, so switching one off below logs an OnDisable, which the Take
    // before the real checks discards.
    GameObject* on = world().CreateGameObject("on", parent->transform);
    GameObject* off = world().CreateGameObject("off", parent->transform);
    AddRecorder(parent, "p");
    AddRecorder(on, "on");
    AddRecorder(off, "off");
    off->SetActive(false);
    Take();

    parent->SetActive(false);
    // The parent is notified before its child. The child that was already off gets no second
    // OnDisable, and no OnEnable when the parent returns.
    EXPECT_EQ(Take(), (Log{"p.OnDisable", "on.OnDisable"}));
    EXPECT_FALSE(on->activeInHierarchy());
    EXPECT_TRUE(on->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Log{"p.OnEnable", "on.OnEnable"}));
    EXPECT_FALSE(off->activeInHierarchy());

    off->SetActive(true);
    EXPECT_EQ(Take(), (Log{"off.OnEnable"}));
}

TEST_F(GameObjectTest, ObjectCreatedInactiveWakesWhenFirstActivated) {
    GameObject* go = world().CreateGameObject("a");
    // Must come before the recorder is added: the end of the build inside AddRecorder would wake a
    // component on an active object.
    go->SetActive(false);
    AddRecorder(go, "a");
    Frames(2);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    // Start is absent because no frame has run since the activation.
    EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable"}));
}

TEST_F(GameObjectTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* hidden = world().CreateGameObject("hidden");
    hidden->SetActive(false);
    GameObject* go = world().CreateGameObject("a");
    AddRecorder(go, "a");
    Take();
    // The object's own active flag is untouched; it is the new parent's state that disables the
    // component, and moving back to the root enables it again.
    go->transform->SetParent(hidden->transform);
    EXPECT_EQ(Take(), (Log{"a.OnDisable"}));
    go->transform->SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"a.OnEnable"}));
}

TEST_F(GameObjectTest, DisablingAComponentStopsOnlyIt) {
    GameObject* go = world().CreateGameObject("a");
    Recorder* a = AddRecorder(go, "a");
    AddRecorder(go, "b");
    Frames(1);
    Take();
    a->SetEnabled(false);
    EXPECT_EQ(Take(), (Log{"a.OnDisable"}));
    Frames(1);
    EXPECT_EQ(Take(), (Log{"b.Update", "b.LateUpdate"}));
    a->SetEnabled(true);
    EXPECT_EQ(Take(), (Log{"a.OnEnable"}));
}

TEST_F(GameObjectTest, DeactivationStopsRoutinesReactivationDoesNotRestartThem) {
    GameObject* go = world().CreateGameObject("a");
    Recorder* r = AddRecorder(go, "a");
    int ticks = 0;
    // The counter goes in as a parameter and not as a capture. A coroutine copies its parameters
    // into its own frame, while captures live in the lambda object, which is gone at the end of
    // this statement.
    r->StartRoutine("tick", [](int* n) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++*n;
        }
    }(&ticks));
    Frames(2);
    go->SetActive(false);
    go->SetActive(true);
    // The first two frames brought the count to 2; a routine that had survived or restarted would
    // push it past that here.
    Frames(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(GameObjectTest, BuildWakesOnlyOnceEverythingIsAssembled) {
    // Awake of the parent's component looks at a field of the child's component that the builder sets
    // after adding it; it must already see the value.
    struct Child : Component {
        int value = 0;
    };
    struct Parent : Component {
        int seen = -1;
        // Reads through the hierarchy, so it needs the child to exist and its field to be set.
        // Seeing 0 would mean it ran after the child was added but before the assignment; -1 would
        // mean it did not run.
        void Awake() override { seen = transform->GetChild(0)->gameObject->GetComponent<Child>()->value; }
    };
    Template tmpl("pair", [](World& w, Transform* parent) {
        GameObject* root = w.CreateGameObject("root", parent);
        // Added first on purpose: waking components as they are added would run Awake before there
        // is a child to look at.
        root->AddComponent<Parent>();
        GameObject* child = w.CreateGameObject("child", root->transform);
        child->AddComponent<Child>()->value = 42;
        return root;
    });
    GameObject* clone = tmpl.Instantiate();
    EXPECT_EQ(clone->GetComponent<Parent>()->seen, 42);
}

TEST_F(GameObjectTest, ActivatingAnOlderObjectDuringABuildWaitsForTheBuildToEnd) {
    GameObject* later = world().CreateGameObject("later");
    later->SetActive(false);
    AddRecorder(later, "later");
    world().BeginBuild();
    // The object is older than the build, yet its wake-up is held back as well until EndBuild.
    later->SetActive(true);
    EXPECT_TRUE(Take().empty());
    world().EndBuild();
    EXPECT_EQ(Take(), (Log{"later.Awake", "later.OnEnable"}));
}

TEST_F(GameObjectTest, FindsComponentsInChildrenAndParents) {
    struct Marker : Component {};
    GameObject* root = world().CreateGameObject("root");
    GameObject* mid = world().CreateGameObject("mid", root->transform);
    GameObject* leaf = world().CreateGameObject("leaf", mid->transform);
    Marker* m = leaf->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), m);
    // The upward search begins at the object itself, so the leaf's own Transform is the answer and
    // not that of its parent.
    EXPECT_EQ(leaf->GetComponentInParent<Transform>(), leaf->transform);
    mid->SetActive(false);
    // The leaf is active itself, but its inactive parent is enough to hide it from a search that
    // leaves out inactive objects.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
    // The path is relative to the root and names one child per step; it still resolves although
    // the middle object is inactive.
    EXPECT_EQ(root->transform->Find("mid/leaf"), leaf->transform);
}

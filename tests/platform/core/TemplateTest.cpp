/*
 * Checks that a template builds a separate, complete object tree for each clone and keeps one
 * dormant prototype for inspection. The builder makes a box with a lid child and links the two, so
 * tests can see whether a clone refers to its own parts. A static counter of Awake calls tells
 * clones, which wake, from the prototype, which must not.
 */
#include "platform/core/Template.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "support/EngineTest.h"

namespace {
// A box-like template: a root with a script that points at its own lid child.
class Lid : public Component {};
class BoxLike : public Component {
public:
    // Shared by all instances and across tests, so the fixture sets it back to 0 before each one.
    static inline int awakes = 0;
    int capacity = 0;
    Ref<Lid> lid;
    // Remembers the pose seen during Awake, so a test can tell a position set before waking from
    // one set afterwards.
    glm::vec3 positionAtAwake{0.0f};
    void Awake() override {
        ++awakes;
        positionAtAwake = transform->position();
    }
};

Template MakeBoxTemplate() {
    return Template("Box", [](World& w, Transform* parent) {
        GameObject* root = w.CreateGameObject("Box", parent);
        auto* box = root->AddComponent<BoxLike>();
        box->capacity = 4;
        // The link is made to the lid of this very run of the builder, so each clone gets its own.
        box->lid = Ref<Lid>(w.CreateGameObject("Lid", root->transform)->AddComponent<Lid>());
        return root;
    });
}

class TemplateTest : public EngineTest {
protected:
    TemplateTest() { BoxLike::awakes = 0; }
};
}  // namespace

TEST_F(TemplateTest, InstancesAreIndependentAndPointIntoThemselves) {
    const Template box = MakeBoxTemplate();
    GameObject* a = box.Instantiate();
    GameObject* b = box.Instantiate();
    auto* sa = a->GetComponent<BoxLike>();
    auto* sb = b->GetComponent<BoxLike>();
    ASSERT_NE(sa, sb);
    EXPECT_TRUE(sa->lid->transform->IsChildOf(a->transform));
    EXPECT_TRUE(sb->lid->transform->IsChildOf(b->transform));
    // Changes one clone's field and scale; the other must keep the builder's 4 and the default
    // scale of 1.
    sa->capacity = 9;
    sa->transform->SetLocalScale(glm::vec3(3));
    EXPECT_EQ(sb->capacity, 4);
    EXPECT_EQ(sb->transform->localScale(), glm::vec3(1));
    EXPECT_FALSE(sa->lid == sb->lid);
    const Ref<Lid> lidA = sa->lid;
    Destroy(a);
    Frames(1);
    EXPECT_FALSE(lidA);
    EXPECT_TRUE(sb->lid) << "destroying one clone leaves the other whole";
}

TEST_F(TemplateTest, PrototypeIsInactiveAndNeverAwoken) {
    const Template box = MakeBoxTemplate();
    BoxLike* proto = box.prototypeComponent<BoxLike>();
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->capacity, 4) << "the prototype can be inspected";
    EXPECT_FALSE(proto->gameObject->activeInHierarchy());
    Frames(3);
    engine->scenes().Register(0, "Next", [](World&) {});
    engine->scenes().LoadScene(0);
    // Runs the frame in which the requested scene replaces the old one, to show that the prototype
    // is not swept away with it.
    Frames(2);
    EXPECT_EQ(box.prototype(), proto->gameObject) << "prototypes survive scene loads";
    EXPECT_EQ(BoxLike::awakes, 0);
    box.Instantiate();
    EXPECT_EQ(BoxLike::awakes, 1) << "only the clone wakes";
}

TEST_F(TemplateTest, SceneSearchesDoNotSeePrototypes) {
    const Template box = MakeBoxTemplate();
    ASSERT_NE(box.prototype(), nullptr);
    EXPECT_TRUE(world().FindObjectsOfType<BoxLike>(true).empty());
    GameObject* clone = box.Instantiate();
    // Switched off so that the clone, like the prototype, is inactive: the search must tell them
    // apart by something other than the active state.
    clone->SetActive(false);
    ASSERT_EQ(world().FindObjectsOfType<BoxLike>(true).size(), 1u);
    EXPECT_EQ(world().FindObjectsOfType<BoxLike>(true)[0]->gameObject, clone);
    EXPECT_TRUE(world().FindObjectsOfType<BoxLike>().empty());
}

TEST_F(TemplateTest, InstantiateWithPoseSetsItBeforeAwake) {
    const Template box = MakeBoxTemplate();
    Transform* parent = world().CreateGameObject("holder")->transform;
    // The parent is moved off the origin so that a pose wrongly taken as local would show: the
    // clone would land at z = 13 instead of 3.
    parent->SetPosition({0, 0, 10});
    GameObject* clone = Instantiate(box, glm::vec3(1, 2, 3), Transform::Euler({0, 90, 0}), parent);
    EXPECT_EQ(clone->transform->parent(), parent);
    EXPECT_NEAR(glm::distance(clone->transform->position(), glm::vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(clone->GetComponent<BoxLike>()->positionAtAwake, glm::vec3(1, 2, 3)), 0, 1e-5);
}

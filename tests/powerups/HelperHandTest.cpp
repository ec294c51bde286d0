// The helper hand: how it picks a box and an object, one move with its carry and drop, being hidden
// mid-move, and ten moves that sort objects in a real level.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PowerUpFixture.h"
#include "content/BoxTemplates.h"
#include "level/BoxRowScene.h"
#include "level/BoxScript.h"
#include "level/LevelSceneTest.h"

namespace {
// Checks the helper hand first in a small world of hand-made boxes and objects, then in the real
// game scene. Showing it through the manager starts a cycle: 2 s of popping up, a choice of open
// box and matching free object, a reach, a grab about 2 s later, a carry and a drop. The waits in
// the tests are placed between these stages, so a change of the helper's timing moves them all.
// The box and object lists of the level are shared state: the helper chooses from them, and the
// player, boxes and magnets change them during a move.
class Helper : public PowerUpFixture {
protected:
    Helper() {
        templates = content::MakeBoxTemplates(nullptr);
        helper = parts.helper;
    }

    // The box takes part in the helper's choice only through lc->boxes, so it is given its kind
    // and count before it is listed there.
    BoxScript* MakeBox(Models kind, int count, glm::vec3 position) {
        GameObject* go = templates.box.Instantiate();
        go->transform->SetPosition(position);
        auto* box = go->GetComponent<BoxScript>();
        box->FillRequierements(kind, count);
        lc->boxes.emplace_back(box);
        return box;
    }
    // With listed false the object still has its body and collider in the world but is absent from
    // lc->allObjects, which is where the helper looks.
    ObjScript* MakeObject(Models kind, glm::vec3 position, bool listed = true) {
        GameObject* go = world().CreateGameObject(std::string(ModelsName(kind)), lc->objHolder.get());
        go->transform->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = 0.3f;
        go->AddComponent<Rigidbody>();
        auto* obj = go->AddComponent<ObjScript>();
        obj->objName = kind;
        if (listed) lc->allObjects.emplace_back(obj);
        return obj;
    }
    static Rigidbody* Body(ObjScript* o) { return o->gameObject->GetComponent<Rigidbody>(); }
    void Show() { manager->HelperHandShow(); }

    content::BoxTemplates templates;
    HelperHand* helper = nullptr;
};

TEST_F(Helper, PopsUpOverTheAreaAndMakesItsFirstChoiceTwoSecondsLater) {
    MakeBox(Models::Donut_01, 3, {0, 0, 10});
    ObjScript* donut = MakeObject(Models::Donut_01, {2, 0.3f, 0});
    Show();
    EXPECT_EQ(helper->transform->position(), HelperHand::kPopUpPosition);
    EXPECT_EQ(helper->transform->localScale(), glm::vec3(0.0f));
    Seconds(1.9);
    EXPECT_FALSE(helper->obj);
    // 2.1 s after the showing, just past the first choice; at 1.9 s there was none yet.
    Seconds(0.2);
    EXPECT_EQ(helper->obj.get(), donut);
    EXPECT_NEAR(helper->transform->localScale().x, 1.0f, 0.01f) << "popped up in 2 s";
}

TEST_F(Helper, ChoosesTheFreeObjectNearestTheStartOfTheListAndSkipsCarriedAndTakenOnes) {
    MakeBox(Models::Donut_01, 5, {0, 0, 10});
    ObjScript* carried = MakeObject(Models::Donut_01, {-3, 0.3f, 0});
    Body(carried)->isKinematic = true;  // the player holds it, or a magnet pulls it
    MakeObject(Models::Book_01, {-2, 0.3f, 0});
    ObjScript* done = MakeObject(Models::Donut_01, {-1, 0.3f, 0});
    done->isDone = true;
    MakeObject(Models::Donut_01, {0, 0.3f, 1}, false);  // taken: no longer listed
    ObjScript* first = MakeObject(Models::Donut_01, {1, 0.3f, 0});
    // Fits the box as well as the one before it, so only its later place in the list keeps it from
    // being chosen.
    MakeObject(Models::Donut_01, {2, 0.3f, 0});
    Show();
    Seconds(2.05);
    EXPECT_EQ(helper->obj.get(), first);
}

TEST_F(Helper, FindsTheOneOpenBoxAmongDoneOnesWithFortyOnePicks) {
    std::vector<BoxScript*> boxes;
    for (int i = 0; i < 4; ++i) boxes.push_back(MakeBox(Models::Donut_01, 3, {-4.5f + 3 * i, 0, 10}));
    for (int i : {0, 1, 3}) boxes[static_cast<size_t>(i)]->isDone = true;
    int found = 0;
    for (int i = 0; i < 300; ++i) {
        if (!helper->SelectBox()) continue;
        ++found;
        EXPECT_EQ(helper->box.get(), boxes[2]);
    }
    // One miss in 300 calls has a chance of about 300 / 130,000, or 1 in 430, so one is allowed;
    // two would be rarer than 1 in 300,000.
    EXPECT_GE(found, 299);  // a miss takes 41 done picks in a row: about 1 in 130,000
    boxes[2]->isDone = true;
    // False comes with helper->box still set, so a caller must go by the result and not by whether
    // there is a box.
    EXPECT_FALSE(helper->SelectBox());
    ASSERT_TRUE(helper->box);
    EXPECT_TRUE(helper->box->isDone) << "the last pick stands";
    lc->boxes.clear();
    EXPECT_FALSE(helper->SelectBox());
}

TEST_F(Helper, OneMoveReachesGrabsCarriesAndDropsTheObjectIntoItsBox) {
    BoxScript* box = MakeBox(Models::Donut_01, 3, {0, 0, 10});
    ObjScript* donut = MakeObject(Models::Donut_01, {2, 0.3f, 0});
    Show();
    Seconds(2.05);
    ASSERT_EQ(helper->obj.get(), donut);
    // About 4 s after the showing the grab is done: the object hangs under the hand and is
    // kinematic, so physics no longer moves it.
    Seconds(2.0);  // reached it
    EXPECT_EQ(donut->transform->parent(), helper->hand.get());
    EXPECT_TRUE(Body(donut)->isKinematic);
    EXPECT_EQ(donut->gameObject->tag, "obj") << "the helper never changes a tag";
    Seconds(1.0);
    EXPECT_LT(glm::distance(donut->transform->position(), helper->hand->position()), 1e-3f)
        << "held in the hand";
    Seconds(1.5);  // over the box, letting go
    EXPECT_FALSE(helper->obj);
    // Letting go only clears helper->obj. The box counts the object after it has fallen in, hence
    // the further wait.
    Seconds(2.0);
    EXPECT_EQ(box->currentCount, 1) << "fell into its box";
    EXPECT_EQ(helper->counterForTests(), 1);
}

TEST_F(Helper, HiddenMidMoveItsObjectFallsFreeUnderTheObjectHolder) {
    MakeBox(Models::Donut_01, 3, {0, 0, 10});
    ObjScript* donut = MakeObject(Models::Donut_01, {2, 0.3f, 0});
    Show();
    // Between the grab at about 4 s and the letting go at about 6.5 s, so the hand holds the
    // object when it is hidden.
    Seconds(5.0);  // carrying it toward the box
    ASSERT_EQ(donut->transform->parent(), helper->hand.get());
    const float high = donut->transform->position().y;
    // Hiding must undo both halves of the grab: the parent goes back to the object holder, and the
    // body is no longer kinematic. With either left out, the object would stay tied to the hand or
    // hang in the air.
    manager->ClearAll();
    EXPECT_EQ(donut->transform->parent(), lc->objHolder.get());
    EXPECT_FALSE(Body(donut)->isKinematic);
    // At a gravity of 9.81 a fall from rest covers about 1.2 units in half a second, so a drop of
    // 0.5 is a clear sign of falling.
    Seconds(0.5);
    EXPECT_LT(donut->transform->position().y, high - 0.5f) << "falls";
    EXPECT_FALSE(helper->obj);
}

TEST_F(Helper, AnObjectItOnlyReachedForIsLeftAsItIsWhenHidden) {
    MakeBox(Models::Donut_01, 3, {0, 0, 10});
    ObjScript* donut = MakeObject(Models::Donut_01, {2, 0.3f, 0});
    Show();
    // Half a second into the reach: helper->obj is set, but the object is not the hand's yet.
    // Hiding may free only what was grabbed, or it would drop the object the player holds.
    Seconds(2.5);
    ASSERT_EQ(helper->obj.get(), donut);
    Body(donut)->isKinematic = true;  // the player picked it up meanwhile
    manager->ClearAll();
    EXPECT_TRUE(Body(donut)->isKinematic) << "still in the player's hand";
}

TEST_F(Helper, WaitsWhileAPanelIsOpenOrNothingFitsAndLeavesAtTheLevelsEnd) {
    StartLevel();  // the pause panel opens only in a level
    MakeBox(Models::Donut_01, 3, {0, 0, 10});
    ObjScript* book = MakeObject(Models::Book_01, {2, 0.3f, 0});
    Show();
    Seconds(6);
    EXPECT_FALSE(helper->obj) << "no object of an open box's kind";
    // The book now fits the open box. No time passes before the panel opens, so the helper cannot
    // choose it in between.
    book->objName = Models::Donut_01;
    windows->ShowPausePanel();
    Seconds(4);
    EXPECT_EQ(helper->transform->position(), HelperHand::kPopUpPosition) << "no move while a panel is open";
    windows->ClosePausePanel();
    Seconds(2.1);
    EXPECT_EQ(helper->obj.get(), book);
    EXPECT_NE(helper->transform->position(), HelperHand::kPopUpPosition) << "on its way";

    manager->ClearAll();
    // An empty box list and an active level-complete panel together make the helper leave. It is
    // still there after 1 s and gone by 2.1 s, once the time of its first choice has passed.
    lc->boxes.clear();
    GameObject* complete = world().CreateGameObject("LevelCompletePanel");
    windows->levelCompletePanel = complete;
    manager->HelperHandShow();
    Seconds(1);
    EXPECT_TRUE(helper->gameObject->activeSelf());
    Seconds(1.1);
    EXPECT_FALSE(helper->gameObject->activeSelf()) << "no boxes and the level-complete panel up";
}

// In the real game scene: the helper sorts ten objects of a level into their boxes, then leaves.
class HelperInALevel : public LevelSceneTest {};

TEST_F(HelperInALevel, TenMovesSortTenObjectsIntoTheirBoxesThenItHides) {
    LoadGame(4, {{"delayBetweenFlies", "20"}, {"keyChest", "false"}});
    level()->StartTheGame();
    PourUntilBoxes();
    Seconds(3);  // the row in place
    auto* manager = PowerUpManager::_Instance.get();
    ASSERT_NE(manager, nullptr);
    auto* helper = manager->helperHand->GetComponent<HelperHand>();
    const size_t before = level()->allObjects.size();
    manager->HelperHandShow();
    std::set<const ObjScript*> carried;
    // Stays -1 until the helper hides, so a run that reaches the 120 s limit fails the check
    // against kMoves.
    int counterWhenHidden = -1;
    const double shown = Time::timeAsDouble;
    RunUntil(
        [&] {
            // Collects every object chosen, not only those delivered: a choice given up for
            // another object would make the set larger than ten.
            if (helper->obj) carried.insert(helper->obj.get());
            if (!helper->gameObject->activeSelf()) counterWhenHidden = helper->counterForTests();
            return counterWhenHidden >= 0;
        },
        120);
    EXPECT_EQ(counterWhenHidden, HelperHand::kMoves);
    EXPECT_EQ(carried.size(), 10u);
    // The bound is 2 + 54 - 0.5 = 55.5 s, with half a second of slack.
    EXPECT_GT(Time::timeAsDouble - shown, 2 + 10 * 5.4 - 0.5)
        << "a move takes 5.4 s after a first wait of 2 s";
    Seconds(2);
    EXPECT_EQ(before - level()->allObjects.size(), 10u)
        << "each carried object was taken by a box of its kind";
}

// The helper among the player's own moves, in the real scene with a finger: a box, the player or a magnet
// may take the object the helper reaches for, and the player may take the one it carries.
class HelperAndPlayer : public BoxRowScene {
protected:
    void SetUp() override {
        BoxRowScene::SetUp();
        // Open and staying open: it wants more than there are.
        box = PlaceBox(ModelOf(0), RowX(1), 5);
        // Two objects, so that one may be left to choose when the other is taken.
        for (float x : {-2.0f, 2.0f}) {
            ObjScript* o = Spawn(Kind(0), {x, 1, -3});
            level()->allObjects.emplace_back(o);
            objects.emplace_back(o);
        }
        Seconds(1);  // settled
        helper = PowerUpManager::_Instance->helperHand->GetComponent<HelperHand>();
        PowerUpManager::_Instance->HelperHandShow();
        Seconds(2.05);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // helper->obj without checking it first.
        ASSERT_TRUE(helper->obj) << "chose one";
    }
    Rigidbody* Body(const ObjScript* o) { return o->gameObject->GetComponent<Rigidbody>(); }

    BoxScript* box = nullptr;
    std::vector<Ref<ObjScript>> objects;
    HelperHand* helper = nullptr;
};

// Who takes the object while the helper reaches for it.
enum class Taker { Box, Player, MagnetsPull };

class HelperReach : public HelperAndPlayer, public ::testing::WithParamInterface<Taker> {
protected:
    void Take(ObjScript& o) {
        switch (GetParam()) {
            case Taker::Box:  // dropped in from above, as a throw brings it
                o.transform->SetPosition(box->transform->position() + glm::vec3(0, 4, 0));
                // Without its old speed it falls straight down into the box.
                Body(&o)->SetVelocity({0, 0, 0});
                break;
            case Taker::Player:
                // The finger stays down until the test calls Release, so the player goes on
                // holding the object through the checks.
                Press(ScreenOf(o.transform->position()));
                break;
            case Taker::MagnetsPull:
                level()->CompleteBox(box);
                break;
        }
    }
    // Where the taker has it.
    bool Kept(const ObjScript& o) {
        switch (GetParam()) {
            case Taker::Box:
                // Lying in the box is not enough: the tag "none" shows that the box has taken it.
                return InBox(&o, box) && o.gameObject->CompareTag("none");
            case Taker::Player:
                // The parent matters too, since an object pulled into the helper's hand could
                // still be the catcher's current one.
                return catcher->currentObj.get() == o.gameObject &&
                       o.transform->parent() == level()->objHolder.get();
            case Taker::MagnetsPull:
                return InBox(&o, box);
        }
        return false;
    }
};

TEST_P(HelperReach, AnObjectTakenDuringTheReachIsLeftWhereItWentAndAnotherIsChosen) {
    // A handle, not a bare pointer, so the test can ask later whether the object still exists.
    Ref<ObjScript> reached = helper->obj;
    Seconds(0.5);  // on its way
    Take(*reached);
    // 2.5 s after the choice, while a grab comes about 2 s after it: an unchecked grab would have
    // happened by now.
    Seconds(2.0);  // past the grab
    ASSERT_TRUE(reached);
    EXPECT_NE(reached->transform->parent(), helper->hand.get()) << "not pulled into the hand";
    EXPECT_TRUE(Kept(*reached)) << Where(reached.get());
    // Also holds when the helper has no object at all, as when nothing free is left to choose.
    EXPECT_NE(helper->obj.get(), reached.get()) << "the helper moved on";
    Seconds(3.5);  // a whole carry later
    EXPECT_TRUE(Kept(*reached)) << "still there: " << Where(reached.get());
    EXPECT_EQ(helper->counterForTests(), 0) << "no move of its own";
    Release();
}

// Gives each case a readable suffix; by default googletest would number them 0, 1 and 2.
std::string TakerName(const ::testing::TestParamInfo<Taker>& info) {
    switch (info.param) {
        case Taker::Box:
            return "Box";
        case Taker::Player:
            return "Player";
        case Taker::MagnetsPull:
            return "MagnetsPull";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Takers, HelperReach,
                         ::testing::Values(Taker::Box, Taker::Player, Taker::MagnetsPull), TakerName);

TEST_F(HelperAndPlayer, ThePlayersPickWinsOverTheHandThatCarriesIt) {
    Ref<ObjScript> carried = helper->obj;
    Seconds(2.5);  // grabbed, on its way to the box
    ASSERT_EQ(carried->transform->parent(), helper->hand.get());
    Press(ScreenOf(carried->transform->position()));
    ASSERT_EQ(catcher->currentObj.get(), carried->gameObject) << "the touch on it picks it";
    // The height is the one at which the catcher carries at z = -4, so the screen point of aim is
    // where the finger must go to bring the object there.
    const glm::vec3 aim(-3, catcher->CarryHeightAt(-4), -4);
    Drag(ScreenOf(aim), 20);
    Seconds(1.5);
    EXPECT_EQ(carried->transform->parent(), level()->objHolder.get()) << "out of the hand";
    EXPECT_LT(glm::distance(carried->transform->position(), aim), 1.0f)
        << "follows the finger: " << Where(carried.get());
    // The hand must give up its hold without freeing the body, or the object would fall while the
    // finger still carries it.
    EXPECT_TRUE(Body(carried.get())->isKinematic) << "still the player's carry";
    EXPECT_EQ(helper->counterForTests(), 0) << "not counted as a move";
    Release();
    Seconds(0.5);
    EXPECT_TRUE(carried->gameObject->CompareTag("obj"));
    EXPECT_FALSE(Body(carried.get())->isKinematic) << "let go by the player, it falls free";
    // Compares x and z only, because the object has fallen since; the 2 units leave room for it to
    // drift or roll.
    EXPECT_LT(glm::distance(glm::vec2(carried->transform->position().x, carried->transform->position().z),
                            glm::vec2(aim.x, aim.z)),
              2.0f)
        << "where the player let it go: " << Where(carried.get());
}
}  // namespace

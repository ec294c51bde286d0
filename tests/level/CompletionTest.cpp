// Ending batches and levels: boxes leaving, the level's bookkeeping, the payout grid, clean-up.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "level/CompleteBox.h"
#include "level/Grid3D.h"
#include "platform/core/Template.h"
#include "platform/log/Debug.h"

namespace {
// Plays the end of a batch on a small world built by hand: a payout grid, the template of its
// boxes and one object kind, Avocado_01. Tests close boxes by setting isDone and then call the
// level's own check, so no object has to be caught; `log` tells how far the level went.
class CompletionTest : public LevelFixture {
protected:
    CompletionTest() {
        StartGameMaster();
        GameObject* grid = world().CreateGameObject("Grid");
        gridParent = grid->AddComponent<Grid3D>();
        lc->gridParent = gridParent;
        lc->completeBoxTemplate = boxTemplates.completeBox;
        lc->objTemplates.push_back(Template("Avocado", [](World& w, Transform* parent) {
            GameObject* go = w.CreateGameObject("Avocado", parent);
            go->AddComponent<SphereCollider>()->radius = 0.3f;
            go->AddComponent<Rigidbody>();
            go->AddComponent<ObjScript>()->objName = Models::Avocado_01;
            return go;
        }));
    }
    // A batch of `n` boxes standing in the row, each still wanting one object.
    std::vector<BoxScript*> Batch(int n) {
        std::vector<BoxScript*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(MakeBox(Models::Avocado_01, 1, {3.0f * static_cast<float>(i), 0, 10}));
        return out;
    }
    Grid3D* gridParent = nullptr;
    LogCapture log;
};

TEST_F(CompletionTest, OneOpenBoxKeepsTheBatchOpen) {
    auto boxes = Batch(3);
    boxes[0]->isDone = boxes[2]->isDone = true;
    lc->CheckBoxes();
    EXPECT_FALSE(log.Contains("Boxes Complete"));
    EXPECT_EQ(lc->boxes.size(), 3u);
}

TEST_F(CompletionTest, LastBoxClosingSendsAllOutFromTheLastToTheFirst) {
    auto boxes = Batch(4);
    MakeObject(Models::Avocado_01, {0, 0.3f, 0});  // more to come: the next batch follows
    // CheckBoxes empties lc->boxes while the boxes still stand, so the test follows them by its
    // own pointers.
    std::vector<glm::vec3> start;
    for (auto* b : boxes) start.push_back(b->transform->position());
    for (auto* b : boxes) b->isDone = true;
    lc->CheckBoxes();
    EXPECT_TRUE(log.Contains("Boxes Complete"));
    EXPECT_TRUE(lc->boxes.empty());
    // The k-th from the end waits 2 + 0.5 (k + 1) s before it starts to leave.
    const double t0 = Time::timeAsDouble;
    for (int k = 0; k < 4; ++k) {
        BoxScript* box = boxes[static_cast<size_t>(3 - k)];
        const double delay = 2 + 0.5 * (k + 1);
        // Waits are measured from t0, so rounding to whole frames doesn't add up. Box 3 goes
        // first, at 2.5 s: still in place at 2.45 s, moved by 2.55 s. Box 0 goes last, at 4 s.
        Seconds(t0 + delay - 0.05 - Time::timeAsDouble);
        EXPECT_EQ(box->transform->position(), start[static_cast<size_t>(3 - k)])
            << "box " << 3 - k << " too early";
        Seconds(0.1);
        EXPECT_NE(box->transform->position(), start[static_cast<size_t>(3 - k)])
            << "box " << 3 - k << " too late";
    }
    EXPECT_FALSE(log.Contains("Level Complete"));
}

TEST_F(CompletionTest, LastBatchOfAMainLevelUpdatesAndSavesTheStateAtOnce) {
    GameMaster::level = 4;
    GameMaster::levelObjCount = 37;
    GameMaster::bonusLevelCount = 1;
    auto boxes = Batch(2);
    for (auto* b : boxes) b->isDone = true;
    // No object is left over, so this batch is also the last one. Level 4 becomes 5, the remaining
    // 37 objects become 0 and the bonus count goes from 1 to 2 before any frame passes.
    lc->CheckBoxes();
    EXPECT_TRUE(log.Contains("Level Complete"));
    EXPECT_EQ(GameMaster::level, 5);
    EXPECT_EQ(GameMaster::levelObjCount, 0);
    EXPECT_EQ(GameMaster::bonusLevelCount, 2);
    EXPECT_FALSE(lc->isGameStarted);
    // Read back from the save without a frame in between, so the new state is already written when
    // CheckBoxes returns.
    const PlayerData saved = MustRead(kMain);
    EXPECT_EQ(saved.level, 5);
    EXPECT_EQ(saved.levelObjCount, 0);
    EXPECT_EQ(saved.bonusLevelCount, 2);
}

TEST_F(CompletionTest, TwentyFiveCompletedBoxesShowTwentyGridBoxes) {
    for (int i = 0; i < 25; ++i) lc->AddToCompleteContainer(Models::Avocado_01, 3);
    // The limit applies when a box is added: five of the 25 are dropped here, not when the grid is
    // built.
    EXPECT_EQ(lc->containers.size(), 20u);
    lc->LevelComplete();
    Seconds(6.9);
    EXPECT_TRUE(lc->completeBoxes.empty()) << "the grid waits 7 s";
    Seconds(0.2);
    EXPECT_EQ(lc->completeBoxes.size(), 20u);
    EXPECT_EQ(gridParent->transform->childCount(), 20);
    ASSERT_TRUE(lc->completeBoxes[0]);
    EXPECT_EQ(lc->completeBoxes[0]->objs.size(), 3u);
    for (const auto& o : lc->completeBoxes[0]->objs) EXPECT_EQ(o->tag, "Untagged");
}

TEST_F(CompletionTest, PayoutShowEndsOnTheLevelCompletePanel) {
    GameObject* panel = world().CreateGameObject("LevelCompletePanel");
    panel->SetActive(false);
    windows->levelCompletePanel = panel;
    lc->AddToCompleteContainer(Models::Avocado_01, 2);
    lc->LevelComplete();
    // The steps of the show add up to 18.7 s, the first 7 s being the wait for the grid; the panel
    // is still closed at 18.6 s and open at 18.8 s.
    Seconds(7 + 2 + 0.1 + 2 + 2 + 3 + 1 + 1.6 - 0.1);
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_EQ(lc->completeBoxes.size(), 1u);
    EXPECT_TRUE(lc->completeBoxes[0]->objs.empty()) << "turned into coins";
    Seconds(0.2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(windows->isWindowOpen);
}

TEST_F(CompletionTest, BonusLevelEndedByItsTimerGivesNoGridAndNoLevelChange) {
    GameMaster::level = 6;
    GameMaster::bonusLevelCount = 0;
    lc->bonusLevel = true;
    lc->bonusComplete = true;
    // With an entry to show, the missing grid can't be put down to an empty list; the 8 s below
    // reach past the 7 s a grid waits.
    lc->AddToCompleteContainer(Models::Avocado_01, 2);
    auto boxes = Batch(1);
    MakeObject(Models::Avocado_01, {0, 0.3f, 0});  // objects left over do not matter
    lc->CompleteAllBoxes();
    EXPECT_TRUE(log.Contains("From"));
    EXPECT_TRUE(log.Contains("Level Complete"));
    EXPECT_EQ(GameMaster::level, 6);
    EXPECT_EQ(GameMaster::bonusLevelCount, 0);
    Seconds(8);
    EXPECT_TRUE(lc->completeBoxes.empty());
    EXPECT_EQ(gridParent->transform->childCount(), 0);
}

TEST_F(CompletionTest, GoToMenuWithoutThePanelClearsModesButNotInMenu) {
    // GoToMenu sets inMenu only when its argument is true; starting from false makes that visible.
    lc->inMenu = false;
    lc->bonusLevel = lc->juiceLevel = lc->findOne = true;
    lc->isFindSet = 2;
    lc->isGameStarted = true;
    auto boxes = Batch(2);
    // The Ref shows the destruction: the lists are empty as soon as GoToMenu returns, the object
    // itself is gone by the next frame.
    Ref<ObjScript> obj = MakeObject(Models::Avocado_01, {0, 0.3f, 0});
    lc->GoToMenu(false);
    EXPECT_FALSE(lc->bonusLevel || lc->juiceLevel || lc->findOne || lc->isGameStarted);
    EXPECT_EQ(lc->isFindSet, 0);
    EXPECT_FALSE(lc->inMenu);
    EXPECT_TRUE(lc->boxes.empty());
    EXPECT_TRUE(lc->allObjects.empty());
    Frames(1);
    EXPECT_FALSE(obj);
    lc->GoToMenu(true);
    EXPECT_TRUE(lc->inMenu);
}

TEST(Grid3DTest, SevenBoxesInFiveColumnsLayOutAsFiveAndTwo) {
    Engine engine;
    GameObject* parent = engine.world().CreateGameObject("Grid");
    auto* grid = parent->AddComponent<Grid3D>();
    grid->sizeX = 2;
    grid->sizeY = 1;
    grid->spaceX = 0.5f;
    grid->spaceY = 0.25f;
    for (int i = 0; i < 7; ++i) engine.world().CreateGameObject("Cell", parent->transform);
    grid->SetPosition();
    ASSERT_EQ(grid->childs.size(), 7u);
    // Columns 2.5 apart centred on the parent; rows 1.25 apart, the first below the centre.
    for (int i = 0; i < 7; ++i) {
        // The step is size plus space, 2 + 0.5 across and 1 + 0.25 up. Five columns span 10, so x
        // starts at -5; two rows span 1.25, so y starts at -0.625. Index 6 lands at (-2.5, 0.625):
        // the short row starts at the left and isn't centred.
        const glm::vec3 p = grid->childs[static_cast<size_t>(i)]->localPosition();
        EXPECT_FLOAT_EQ(p.x, 2.5f * static_cast<float>(i % 5) - 5.0f) << i;
        EXPECT_FLOAT_EQ(p.y, 1.25f * static_cast<float>(i / 5) - 0.625f) << i;
        EXPECT_FLOAT_EQ(p.z, 0) << i;
    }
}
}  // namespace

// The daily tasks through the real game scene, its daily panel and its save file, with the device clock
// held by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec2.hpp>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "level/ObjScript.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/DailyPanel.h"
#include "screens/DailyTasks.h"
#include "screens/TaskObjectUI.h"
#include "services/AdvertisementManager.h"
#include "state/GameSceneTest.h"
#include "support/DeviceClockFixture.h"

namespace {

// The kind matters for collect tasks only. Level tasks keep the default, and calls that count
// levels may name another kind and still count.
TaskObject Task(TaskMode mode, int maxCount, int currentCount = 0, Models kind = Models::Ball_Basketball_01) {
    TaskObject t;
    t.mode = mode;
    t.maxCount = maxCount;
    t.currentCount = currentCount;
    t.objModel = kind;
    return t;
}

// Runs the daily tasks in a loaded game scene. A test that needs a given set calls Hold before
// Start, so that the start has to deal with it; a table that starts anew for each case calls Fresh
// before both.
class DailyTasksTest : public GameSceneTest {
protected:
    // The game scene at `level`, with the daily feature and juice levels as asked, in a test build (the
    // ad-free reward) with an advertisement manager in the scene.
    void Start(int startLevel = 2, bool juice = true) {
        // A fixed seed makes the drawn sets the same on every run, so the bounds in the draw tests
        // cannot fail by chance from one run to the next.
        Random::InitState(7);
        auto* config = Configure(
            {{"dailyTask", "true"}, {"keyChest", "true"}, {"juiceLevel", juice ? "true" : "false"}});
        config->isInTest = true;
        LoadGameScene(4, startLevel);
        // After the scene load, which would take it away.
        world().BeginBuild();
        world().CreateGameObject("AdvertisementManager")->AddComponent<AdvertisementManager>();
        world().EndBuild();
    }
    // A later start of a new process on a fresh device, for the next case of a table.
    void Fresh() {
        Restart();
        for (const char* name : {kMain, kBackup, "/notifications.json"}) DataFolder::Delete(name);
    }
    // A saved set for the next start.
    static void Hold(std::vector<TaskObject> tasks, DateTime made = DeviceClockFixture::Now()) {
        // Writes straight to the GameMaster statics. taskCollected is left as it was, so a test
        // that depends on it sets it as well. Without a date the period begins at the clock's
        // present time.
        GameMaster::tasks = nrbf::List<TaskObject>();
        for (const TaskObject& t : tasks) GameMaster::tasks.Add(t);
        GameMaster::taskStartDate = made;
    }
    DailyTasks* daily() { return controller()->daily.get(); }
    DailyPanel* panel() { return windows()->dailyPanel->GetComponent<DailyPanel>(); }
    void OpenPanel() {
        // As in play: the start panel has gone.
        windows()->CloseStartPanel();
        level()->isGameStarted = true;
        windows()->ShowDailyPanel();
        // One frame lets the panel update itself before a test reads its rows or countdown.
        Frames(1);
    }
    // Counts through the callers' own path until every task is done.
    void FinishAll() {
        for (int i = 0; i < GameMaster::tasks.Count(); ++i) {
            // A copy taken at this task's turn: it includes what earlier turns added to a task of
            // the same kind, and it stays fixed while AddTaskCount changes the list. A task at 2
            // of 5 gets three calls.
            const TaskObject t = GameMaster::tasks[i];
            for (int n = t.currentCount; n < t.maxCount; ++n) daily()->AddTaskCount(t.mode, t.objModel);
        }
    }
    std::vector<std::string> Counts() {
        std::vector<std::string> out;
        // Empty slots are skipped, so an index in the result matches the task's index only while
        // no slot before it is empty.
        for (const auto& row : panel()->tasks)
            if (row) out.push_back(row->count->text);
        return out;
    }
    // Which of rows, countdown and buttons the panel shows.
    std::string PanelState() {
        const DailyPanel* p = panel();
        // The second and third words bring their own leading space, so a panel with the countdown
        // alone gives " timer" and one with rows and buttons gives "rows buttons".
        return std::string(p->holder->activeSelf() ? "rows" : "") +
               (p->timerHolder->activeSelf() ? " timer" : "") + (p->buttons->activeSelf() ? " buttons" : "");
    }
    static glm::vec2 Centre(const Button* b) {
        const auto c = b->gameObject->GetComponent<Graphic>()->ScreenCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the control.
        return (c[0] + c[2]) * 0.5f;
    }
    // A tap on a panel control through the pointer routing: it must be the topmost control there.
    void Tap(const std::string& path) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on and fails
        // at its own checks as well.
        Transform* t = windows()->transform->Find("DailyPanel/Card/" + path);
        ASSERT_NE(t, nullptr) << path;
        auto* b = t->gameObject->GetComponent<Button>();
        ASSERT_TRUE(b && b->gameObject->activeInHierarchy()) << path;
        const auto hits = EventSystem::RaycastAll(Centre(b));
        ASSERT_FALSE(hits.empty());
        ASSERT_EQ(EventSystem::ButtonFor(hits.front()), b) << path << " is covered";
        // The press and the release go in as separate events with a frame between them, as a
        // finger would give them.
        EventSystem::Process(Centre(b), true, false);
        Frames(1);
        EventSystem::Process(Centre(b), false, true);
        Frames(1);
    }

    // As a member it holds the clock from before the test body until the fixture is destroyed. The
    // static calls on DeviceClockFixture move this held time.
    DeviceClockFixture clock;
};

TEST_F(DailyTasksTest, AFreshInstallMakesTheFirstLevelsSetAtOnceAndSavesIt) {
    Start(1);
    const auto& tasks = GameMaster::tasks;
    // At level 1 the set has a fixed make-up: one main task, one bonus task and two collect tasks
    // of exactly 5. No juice task comes, although juice levels are switched on here.
    ASSERT_EQ(tasks.Count(), 4);
    EXPECT_EQ(tasks[0].mode, TaskMode::mainLevel);
    EXPECT_GE(tasks[0].maxCount, 1);
    EXPECT_LE(tasks[0].maxCount, 4);
    EXPECT_EQ(tasks[1].mode, TaskMode::bonusLevel);
    EXPECT_GE(tasks[1].maxCount, 1);
    EXPECT_LE(tasks[1].maxCount, 2);
    std::set<Models> kinds;
    // The kinds that the level's templates can produce. A collect task for a kind outside them
    // could not be finished.
    for (const Template& t : level()->objTemplates) kinds.insert(t.prototypeComponent<ObjScript>()->objName);
    for (int i = 2; i < 4; ++i) {
        EXPECT_EQ(tasks[i].mode, TaskMode::objectCollect);
        EXPECT_EQ(tasks[i].maxCount, 5);
        EXPECT_TRUE(kinds.count(tasks[i].objModel)) << static_cast<int>(tasks[i].objModel);
    }
    for (const TaskObject& t : tasks) EXPECT_EQ(t.currentCount, 0);
    EXPECT_EQ(GameMaster::taskStartDate, DeviceClockFixture::Now());
    EXPECT_EQ(GameMaster::taskStartDate.Kind(), DateTimeKind::Utc);
    EXPECT_FALSE(GameMaster::taskCollected);
    // Read back from the file, to show that the new set was written during the start and is not
    // just held in memory.
    const PlayerData saved = MustRead(kMain);
    EXPECT_EQ(saved.tasks, tasks);
    EXPECT_EQ(saved.taskStartDate, DeviceClockFixture::Now());
}

// The parameter says whether juice levels are switched on.
class DrawTest : public DailyTasksTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawTest, EverySetHoldsFourTasksWithTheirTargetsAndJuiceOnlyWhenJuiceLevelsExist) {
    const bool juice = GetParam();
    Start(5, juice);
    int juiceSets = 0;
    for (int set = 0; set < 40; ++set) {
        // Draws a new set at once, without waiting for the period to end.
        daily()->CreateNewTasks();
        const auto& tasks = GameMaster::tasks;
        ASSERT_EQ(tasks.Count(), 4);
        bool hasJuice = false;
        int collects = 0;
        // Starts below the lowest mode. Equal modes may follow each other, as two collect tasks
        // do, but a lower one may not. This relies on the order of the TaskMode values, with
        // objectCollect as the highest.
        int last = -1;
        for (const TaskObject& t : tasks) {
            // Level tasks come first, in their order, then the collect tasks.
            EXPECT_GE(static_cast<int>(t.mode), last);
            last = static_cast<int>(t.mode);
            switch (t.mode) {
                case TaskMode::mainLevel:
                    EXPECT_TRUE(t.maxCount >= 1 && t.maxCount <= 4);
                    break;
                case TaskMode::bonusLevel:
                    EXPECT_TRUE(t.maxCount >= 1 && t.maxCount <= 2);
                    break;
                case TaskMode::juiceLevel:
                    EXPECT_EQ(t.maxCount, 1);
                    hasJuice = true;
                    break;
                case TaskMode::objectCollect:
                    EXPECT_TRUE(t.maxCount >= 5 && t.maxCount <= 14) << t.maxCount;
                    ++collects;
                    break;
            }
        }
        // Even a set with all three level tasks has one place left of its four, and a collect task
        // fills it.
        EXPECT_GE(collects, 1);
        juiceSets += hasJuice;
    }
    if (juice) {
        // With a juice task in about half the sets, 40 sets without a single one are practically
        // impossible.
        EXPECT_GT(juiceSets, 0);
    } else {
        EXPECT_EQ(juiceSets, 0);
    }
}
INSTANTIATE_TEST_SUITE_P(JuiceLevels, DrawTest, ::testing::Bool());

// The draws of a set, counted over many sets past level 1: each level task comes with one set in two,
// its target evenly from 1 to 4 (bonus 1 to 2), a collect target evenly from 5 to 14, its kind any of
// the ordinary kinds alike. Bounds of about three standard deviations over 400 seeded sets.
TEST_F(DailyTasksTest, EachLevelTaskComesWithHalfTheSetsAndEveryTargetAndKindIsDrawnEvenly) {
    Start(5, true);
    constexpr int kSets = 400;
    // Counts sets only as long as a level task comes at most once in a set. Collect tasks can come
    // several times, so they are left out here and counted in collects.
    std::map<TaskMode, int> sets;
    std::map<TaskMode, std::map<int, int>> targets;
    std::map<Models, int> kinds;
    int collects = 0;
    for (int set = 0; set < kSets; ++set) {
        daily()->CreateNewTasks();
        for (const TaskObject& t : GameMaster::tasks) {
            if (t.mode != TaskMode::objectCollect) ++sets[t.mode];
            ++targets[t.mode][t.maxCount];
            if (t.mode == TaskMode::objectCollect) {
                ++kinds[t.objModel];
                ++collects;
            }
        }
    }
    // Half of 400 sets is 200, with a standard deviation of sqrt(400 * 0.5 * 0.5) = 10, which
    // gives the bound of 30.
    for (TaskMode mode : {TaskMode::mainLevel, TaskMode::bonusLevel, TaskMode::juiceLevel})
        EXPECT_NEAR(sets[mode], kSets / 2, 30) << "mode " << static_cast<int>(mode);
    const struct {
        TaskMode mode;
        int low, high;
        // The allowed distance from an even share. About 200 main tasks over four targets have a
        // deviation of sqrt(0.25 * 0.75 / 200) = 0.031, hence 0.1. About 1000 collect tasks over
        // ten targets have 0.0095, hence 0.035. The juice target is always 1, so its bound is 0.
        double bound;
    } ranges[] = {{TaskMode::mainLevel, 1, 4, 0.1},
                  {TaskMode::bonusLevel, 1, 2, 0.11},
                  {TaskMode::juiceLevel, 1, 1, 0},
                  {TaskMode::objectCollect, 5, 14, 0.035}};
    for (const auto& r : ranges) {
        int all = 0;
        for (const auto& [target, n] : targets[r.mode]) {
            EXPECT_TRUE(target >= r.low && target <= r.high)
                << "mode " << static_cast<int>(r.mode) << ": " << target;
            all += n;
        }
        // Goes through the whole range rather than the targets seen: one that was never drawn is
        // read as 0 and fails for its missing share.
        for (int target = r.low; target <= r.high; ++target)
            EXPECT_NEAR(static_cast<double>(targets[r.mode][target]) / all, 1.0 / (r.high - r.low + 1),
                        r.bound)
                << "mode " << static_cast<int>(r.mode) << " target " << target;
    }
    // About 1000 collect tasks over the ordinary kinds: hardly one kind goes unnamed, none comes often.
    const size_t ordinary = level()->objTemplates.size();
    EXPECT_GE(kinds.size(), ordinary * 9 / 10);
    int most = 0;
    for (const auto& [kind, n] : kinds) most = std::max(most, n);
    // No kind may come more than four times as often as the average. With 1000 collect tasks over
    // 100 kinds, the average would be 10 and the limit 40.
    EXPECT_LE(most, 4 * collects / static_cast<int>(ordinary));
}

TEST_F(DailyTasksTest, EachKindOfLevelCountsItsOwnTaskAndAFindOneLevelNone) {
    Start(5, true);
    struct {
        const char* name;
        bool bonus, juice, findOne;
        int main, bonusCount, juiceCount;
    } cases[] = {
        {"main", false, false, false, 1, 0, 0},
        {"bonus", true, false, false, 0, 1, 0},
        {"juice", false, true, false, 0, 0, 1},
        {"find-one", false, false, true, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Replaces the set while the scene runs, which puts all counts back to 0 for the case.
        // Each target is above 1, so a single completed level finishes no task and the set stays
        // open for counting.
        Hold({Task(TaskMode::mainLevel, 3), Task(TaskMode::bonusLevel, 2), Task(TaskMode::juiceLevel, 2),
              Task(TaskMode::objectCollect, 5)});
        LevelController* lc = level();
        lc->bonusLevel = c.bonus;
        lc->juiceLevel = c.juice;
        lc->findOne = c.findOne;
        lc->isGameStarted = true;
        lc->LevelComplete();
        EXPECT_EQ(GameMaster::tasks[0].currentCount, c.main) << c.name;
        EXPECT_EQ(GameMaster::tasks[1].currentCount, c.bonusCount) << c.name;
        EXPECT_EQ(GameMaster::tasks[2].currentCount, c.juiceCount) << c.name;
        EXPECT_EQ(GameMaster::tasks[3].currentCount, 0) << c.name;
        // Leaves the completed level, so that the next case can set its own flags and complete a
        // level again.
        lc->GoToMenu(false);
        Frames(1);
    }
}

TEST_F(DailyTasksTest, CountingFollowsTheKindsNamedAndStopsAtTheTargets) {
    // Two tasks name the same kind with different targets, to show that one collected object
    // counts for both and that each stops at its own target.
    Hold({Task(TaskMode::mainLevel, 2), Task(TaskMode::objectCollect, 5, 0, Models::Banana_01),
          Task(TaskMode::objectCollect, 6, 0, Models::Banana_01),
          Task(TaskMode::objectCollect, 5, 4, Models::Hat_01)});
    Start();
    OpenPanel();
    EXPECT_EQ(Counts(), (std::vector<std::string>{"0/2", "0/5", "0/6", "4/5"}));

    daily()->AddTaskCount(TaskMode::objectCollect, Models::Chair_01);   // no task names it
    daily()->AddTaskCount(TaskMode::objectCollect, Models::Banana_01);  // both banana tasks
    daily()->AddTaskCount(TaskMode::bonusLevel, Models::Avocado_01);    // no bonus task
    // Fills the rows again from the tasks, so that the texts read next show the new counts.
    panel()->Set();
    EXPECT_EQ(Counts(), (std::vector<std::string>{"0/2", "1/5", "1/6", "4/5"}));

    // The hat task stands at 4 of 5. The first call finishes it and the second must leave it at 5.
    daily()->AddTaskCount(TaskMode::objectCollect, Models::Hat_01);
    daily()->AddTaskCount(TaskMode::objectCollect, Models::Hat_01);  // past its target
    EXPECT_TRUE(GameMaster::tasks[3].isDone);
    // The done task raised the badge once; opening the panel lowers it.
    EXPECT_TRUE(daily()->notif->activeSelf());
    daily()->notif->SetActive(false);
    // The banana tasks stand at 1 of 5 and 1 of 6. Six more would make 7, so both reach their
    // targets and one call or more goes past each.
    for (int i = 0; i < 6; ++i) daily()->AddTaskCount(TaskMode::objectCollect, Models::Banana_01);
    daily()->AddTaskCount(TaskMode::mainLevel, Models::Avocado_01);
    // All the other tasks are finished, but the main task is at 1 of 2, and one open task keeps
    // the whole set open.
    EXPECT_FALSE(daily()->isTodayDone);
    daily()->AddTaskCount(TaskMode::mainLevel, Models::Avocado_01);
    EXPECT_TRUE(daily()->isTodayDone);
    panel()->Set();
    EXPECT_EQ(Counts(), (std::vector<std::string>{"2/2", "5/5", "6/6", "5/5"}));

    // Once all are done nothing counts any more.
    daily()->AddTaskCount(TaskMode::mainLevel, Models::Avocado_01);
    GameMaster::tasks.Edit(1).currentCount = 3;  // as if one were behind: still not counted
    daily()->AddTaskCount(TaskMode::objectCollect, Models::Banana_01);
    // The count stays at 3 although the target is 5, so it is the finished set that stops the
    // counting here, not the task's target.
    EXPECT_EQ(GameMaster::tasks[1].currentCount, 3);
    EXPECT_EQ(GameMaster::tasks[0].currentCount, 2);
}

// A save may carry a target at the top of int; counting up to it must stop there, not wrap.
TEST_F(DailyTasksTest, ACountAtTheTopOfIntStaysThere) {
    constexpr int kTop = std::numeric_limits<int>::max();
    // The open bonus task keeps the set from being done. Without it, the rule that a finished set
    // counts nothing would hide what happens at the limit. One more than the top of int would be
    // signed overflow, which is undefined in C++.
    Hold({Task(TaskMode::mainLevel, kTop, kTop), Task(TaskMode::bonusLevel, 2)});
    Start();
    daily()->AddTaskCount(TaskMode::mainLevel, Models::Avocado_01);
    EXPECT_EQ(GameMaster::tasks[0].currentCount, kTop);
    EXPECT_FALSE(daily()->isTodayDone);
}

TEST_F(DailyTasksTest, TheRowsShowEachTasksIconTextAndTick) {
    // One task of each mode, in mode order. Only the first has reached its target, so only its row
    // shows the tick.
    Hold({Task(TaskMode::mainLevel, 3, 3), Task(TaskMode::bonusLevel, 2), Task(TaskMode::juiceLevel, 1),
          Task(TaskMode::objectCollect, 5, 2, Models::Banana_01)});
    Start();
    OpenPanel();
    ASSERT_EQ(panel()->tasks.size(), 4u);
    struct Row {
        // Whether the row shows a picture. The main level task has none; the others take theirs
        // from the row's own bonus or juice sprite or from the object to collect.
        bool icon;
        const char* text;
        bool tick;
    };
    const Row rows[] = {{false, "Complete levels", true},
                        {true, "Complete bonus levels", false},
                        {true, "Complete a juice level", false},
                        {true, "Collect", false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TaskObjectUI& ui = *panel()->tasks[i];
        EXPECT_EQ(ui.taskImage->gameObject->activeSelf(), rows[i].icon);
        EXPECT_EQ(ui.description->text, rows[i].text);
        EXPECT_EQ(ui.tick->activeSelf(), rows[i].tick);
    }
    EXPECT_EQ(panel()->tasks[1]->taskImage->sprite, panel()->tasks[1]->bonus);
    EXPECT_EQ(panel()->tasks[2]->taskImage->sprite, panel()->tasks[2]->juice);
    // The equality above would also hold if both sprites were null, so the juice sprite is checked
    // to exist.
    EXPECT_NE(panel()->tasks[2]->juice, nullptr);
    EXPECT_EQ(panel()->tasks[3]->taskImage->sprite, level()->GetObjectSprite(Models::Banana_01));
    EXPECT_EQ(Counts()[3], "2/5");
}

TEST_F(DailyTasksTest, CollectingPaysOnceThenOnlyTheCountdownShows) {
    struct Case {
        const char* button;
        int pay;
    };
    for (const Case c : {Case{"Buttons/CollectButton", 300}, Case{"Buttons/CollectAdButton", 1000}}) {
        SCOPED_TRACE(c.button);
        Fresh();
        Hold({Task(TaskMode::mainLevel, 1), Task(TaskMode::objectCollect, 5, 0, Models::Hat_01)});
        // Set by hand because Hold leaves this flag alone, and a set marked as collected would
        // show the countdown instead of the buttons.
        GameMaster::taskCollected = false;
        Start();
        FinishAll();
        OpenPanel();
        EXPECT_EQ(PanelState(), "rows buttons");
        // Two hours into the period.
        DeviceClockFixture::Pass(2, 0, 0);
        const int before = GameMaster::coin;
        Tap(c.button);
        EXPECT_EQ(GameMaster::coin, before + c.pay);
        EXPECT_TRUE(GameMaster::taskCollected);
        EXPECT_TRUE(MustRead(kMain).taskCollected);
        EXPECT_EQ(PanelState(), " timer");
        // The period is 23:50:00 and counts from the set's start date, not from the moment of
        // collecting: two hours in, 21:50:00 remain.
        EXPECT_EQ(panel()->timerTxt->text, "21:50:00");
        DeviceClockFixture::Pass(0, 0, 1);
        Frames(1);
        EXPECT_EQ(panel()->timerTxt->text, "21:49:59");
        // A reward arriving again (a second ad callback) pays nothing.
        daily()->Collect(true);
        EXPECT_EQ(GameMaster::coin, before + c.pay);
    }
}

TEST_F(DailyTasksTest, APeriodOverByASecondBringsANewSetAndAnUncollectedRewardIsLost) {
    Hold({Task(TaskMode::mainLevel, 1), Task(TaskMode::objectCollect, 5, 0, Models::Hat_01)});
    Start();
    FinishAll();
    // This has to be a copy. A reference would follow the list to its new content, and the
    // comparison after the renewal could never find a difference.
    const auto finished = GameMaster::tasks;
    ASSERT_TRUE(daily()->isTodayDone);
    DeviceClockFixture::Pass(23, 50, 0);
    // The end of the period is noticed while frames run, so moving the clock alone changes
    // nothing.
    Frames(1);
    EXPECT_EQ(GameMaster::tasks, finished);  // at zero, not yet over by a second
    DeviceClockFixture::Pass(0, 0, 1);
    Frames(1);
    // The held set has two tasks and a new one has four, so the two differ whatever the draw
    // gives.
    EXPECT_NE(GameMaster::tasks, finished);
    EXPECT_EQ(GameMaster::tasks.Count(), 4);
    EXPECT_FALSE(daily()->isTodayDone);
    EXPECT_FALSE(GameMaster::taskCollected);
    EXPECT_EQ(GameMaster::taskStartDate, DeviceClockFixture::Now());
    // The new set is in the save file.
    const PlayerData saved = MustRead(kMain);
    EXPECT_EQ(saved.tasks, GameMaster::tasks);
    EXPECT_EQ(saved.taskStartDate, DeviceClockFixture::Now());
}

TEST_F(DailyTasksTest, ACollectedSetsCountdownRunsOutIntoTheRowsOfANewSet) {
    // A set that is finished and already collected, so the panel has only the countdown to show.
    Hold({Task(TaskMode::mainLevel, 1, 1)});
    GameMaster::taskCollected = true;
    Start();
    OpenPanel();
    EXPECT_EQ(PanelState(), " timer");
    EXPECT_EQ(panel()->timerTxt->text, "23:50:00");
    // A whole minute over: a frozen clock stops on such a span, which must renew as well.
    DeviceClockFixture::Pass(23, 51, 0);
    Frames(1);
    // The renewal reaches the panel while it is open. The buttons stay away because the new set is
    // not finished.
    EXPECT_EQ(PanelState(), "rows");
    EXPECT_EQ(panel()->tasks.size(), 4u);
}

TEST_F(DailyTasksTest, AClockSetBackLengthensTheWaitAndSetForwardRenewsAtOnce) {
    Hold({Task(TaskMode::mainLevel, 1, 1)});
    GameMaster::taskCollected = true;
    Start();
    const auto held = GameMaster::tasks;
    OpenPanel();
    DeviceClockFixture::SetDeviceDate(TimeSpan(-3, 0, 0));
    Frames(1);
    // Three hours back add to the wait: 23:50:00 + 3:00:00 = 26:50:00. The hours run past 24 and
    // are not turned into days.
    EXPECT_EQ(panel()->timerTxt->text, "26:50:00");
    EXPECT_EQ(daily()->tSpan, TimeSpan(26, 50, 0));
    EXPECT_EQ(GameMaster::tasks, held);
    // 27 hours forward are more than the 26:50:00 still to wait, so the set is over and the next
    // frame renews it.
    DeviceClockFixture::SetDeviceDate(TimeSpan(3 + 24, 0, 0));
    Frames(1);
    EXPECT_NE(GameMaster::tasks, held);
    EXPECT_EQ(GameMaster::taskStartDate, DeviceClockFixture::Now());
}

TEST_F(DailyTasksTest, TheDailyPanelOpensByItselfAtALevelStartWhileTheSetIsDoneAndNotCollected) {
    struct Case {
        // The panel opens only for a set that is done and not yet collected; the other two cases
        // each break one of these conditions.
        bool done, collected, opens;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.done) + std::to_string(c.collected));
        Fresh();
        Hold({Task(TaskMode::mainLevel, 2, c.done ? 2 : 1)});
        GameMaster::taskCollected = c.collected;
        Start(1);
        // Nothing here asks for the panel, so if it is active after these frames, the level start
        // has opened it.
        Frames(2);
        EXPECT_EQ(windows()->dailyPanel->activeSelf(), c.opens);
        if (c.opens) {
            EXPECT_EQ(PanelState(), "rows buttons");
        }
    }
}

TEST_F(DailyTasksTest, ThePanelsCloseControlLeavesIt) {
    Start();
    GameMaster::notifAsked = true;
    OpenPanel();
    ASSERT_TRUE(windows()->isWindowOpen);
    // The control has to lower isWindowOpen together with the panel, because the flag is kept
    // apart from the panel's own active state.
    Tap("CloseButton");
    EXPECT_FALSE(windows()->dailyPanel->activeSelf());
    EXPECT_FALSE(windows()->isWindowOpen);
}

struct SavedSetCase {
    const char* name;
    std::vector<TaskObject> tasks;
    // True where the start must report a bad task and give up the held set. False where the set is
    // sound, or where bringing a count down to its target is enough.
    bool replaced;
};

class BadSavedSetTest : public DailyTasksTest, public ::testing::WithParamInterface<SavedSetCase> {};

TEST_P(BadSavedSetTest, IsMendedOrReplacedWithoutATaskThatCannotFinish) {
    Hold(GetParam().tasks);
    const auto held = GameMaster::tasks;
    // Created before Start, so that it catches what is logged while the saved set is checked.
    LogCapture log;
    Start();
    EXPECT_EQ(log.ContainsPrefix("Daily tasks: saved task "), GetParam().replaced);
    if (GetParam().replaced) {
        EXPECT_NE(GameMaster::tasks, held);
    }
    // Whatever is held now can be finished by play, and shows no more than its target.
    ASSERT_GT(GameMaster::tasks.Count(), 0);
    for (const TaskObject& t : GameMaster::tasks) {
        EXPECT_GE(static_cast<int>(t.mode), 0);
        EXPECT_LE(static_cast<int>(t.mode), 3);
        EXPECT_GT(t.maxCount, 0);
        EXPECT_GE(t.currentCount, 0);
        EXPECT_LE(t.currentCount, t.maxCount);
    }
    // For the case with 9 of 5 there may be nothing left to count once the start has limited it.
    // The set must then be known as done without a further call to AddTaskCount.
    FinishAll();
    EXPECT_TRUE(daily()->isTodayDone);
}

// One bad task is enough for a set to count as replaced, even beside a sound one, as the first
// case shows. The names become part of the test names, where GoogleTest takes no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSavedSetTest,
    ::testing::Values(
        SavedSetCase{
            "ModeOutOfRange", {Task(static_cast<TaskMode>(7), 2), Task(TaskMode::mainLevel, 1)}, true},
        SavedSetCase{"NegativeMode", {Task(static_cast<TaskMode>(-1), 2)}, true},
        SavedSetCase{"ZeroTarget", {Task(TaskMode::mainLevel, 0)}, true},
        SavedSetCase{"NegativeTarget", {Task(TaskMode::bonusLevel, -3)}, true},
        SavedSetCase{"NegativeCount", {Task(TaskMode::mainLevel, 2, -5)}, true},
        SavedSetCase{"UnknownKind", {Task(TaskMode::objectCollect, 5, 0, static_cast<Models>(999))}, true},
        SavedSetCase{"CountPastTarget", {Task(TaskMode::objectCollect, 5, 9, Models::Hat_01)}, false},
        SavedSetCase{"Sound", {Task(TaskMode::mainLevel, 2, 1)}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyTasksTest, AStartDateFarAheadGivesTheSetAFullPeriodFromNowAndOneFarBackRenewsIt) {
    struct Case {
        const char* name;
        DateTime made;
        bool renewed;
        // A warning goes with a start date too far ahead, which is then moved to now. A date far
        // back is just a period that has run out, so it brings a new set without one.
        bool warned;
    };
    // A date ahead lengthens the wait by as much. Twelve hours ahead give 12:00 + 23:50 = 35:50,
    // which is accepted. At 24:50 ahead the wait would be 48:40, above two periods, 47:40, so the
    // date is corrected.
    const Case cases[] = {
        {"year 9999", DateTime(DateTime::kMaxTicks, DateTimeKind::Utc), false, true},
        {"past the last date", DateTime::FromData(DateTime::kTicksMask), false, true},
        {"a period and an hour ahead", DeviceClockFixture::Now().Add(TimeSpan(24, 50, 0)), false, true},
        {"half a period ahead", DeviceClockFixture::Now().Add(TimeSpan(12, 0, 0)), false, false},
        {"the zero date", DateTime(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Hold({Task(TaskMode::mainLevel, 2, 1)}, c.made);
        const auto held = GameMaster::tasks;
        LogCapture log;
        Start();
        EXPECT_EQ(GameMaster::tasks != held, c.renewed);
        EXPECT_EQ(log.ContainsPrefix("Daily tasks: the set's start date "), c.warned);
        // Holds for all cases: a start date can be at most one period ahead, so no set waits
        // longer than two.
        EXPECT_LE(daily()->tSpan, DailyTasks::kPeriod + DailyTasks::kPeriod);
        if (c.warned) {
            EXPECT_EQ(GameMaster::tasks, held);  // progress kept
            EXPECT_EQ(daily()->tSpan, DailyTasks::kPeriod);
            // The corrected date must be in the file as well, or the next start would read the
            // faulty one again.
            EXPECT_EQ(MustRead(kMain).taskStartDate, DeviceClockFixture::Now());
        }
    }
}

}  // namespace

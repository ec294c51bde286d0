// The bot plays a real level: the boxes count the kinds they take for the daily tasks, and the level's
// end counts the level task.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BotSceneTest.h"
#include "level/ObjScript.h"
#include "screens/DailyTasks.h"
#include "support/DeviceClockFixture.h"

namespace {

// Plays one level with the bot while four hand-made tasks stand in GameMaster: one for finished
// main levels, two for a kind the level holds and one for a kind it lacks. The tasks go in once
// the level has started, since its kinds are read from selectedTemplates. After the report line
// the counters are compared in memory and in the save.
class BotDailyTasksTest : public BotSceneTest {
protected:
    DeviceClockFixture clock;
};

TaskObject Collect(Models kind, int target) {
    TaskObject t;
    t.mode = TaskMode::objectCollect;
    t.maxCount = target;
    t.objModel = kind;
    return t;
}

TEST_F(BotDailyTasksTest, SortingALevelMovesTheCollectTasksOfTheKindsItSorts) {
    LoadWithBot(2, 3);
    level()->StartTheGame();
    Frames(1);
    ASSERT_FALSE(level()->selectedTemplates.empty());
    const Models sorted = level()->selectedTemplates.front().prototypeComponent<ObjScript>()->objName;
    Models absent = Models::Ball_Basketball_01;
    // Picks the first kind in Models order that no selected template carries, so its task must
    // stay at 0.
    for (int k = 0; k < kModelsCount; ++k) {
        bool inLevel = false;
        for (const Template& t : level()->selectedTemplates)
            inLevel |= t.prototypeComponent<ObjScript>()->objName == static_cast<Models>(k);
        if (!inLevel) {
            absent = static_cast<Models>(k);
            break;
        }
    }
    TaskObject levels;
    levels.mode = TaskMode::mainLevel;
    levels.maxCount = 1;
    // The same kind twice, with targets 1000 and 2: the first counts on without filling up, the
    // second shows where counting stops.
    GameMaster::tasks =
        nrbf::List<TaskObject>{levels, Collect(sorted, 1000), Collect(sorted, 2), Collect(absent, 5)};
    GameMaster::taskStartDate = DeviceClockFixture::Now();

    // The limit is 600 seconds of game time, looked at every 60 frames; a level that never ends
    // leaves lines empty and fails the next check.
    const double start = Time::timeAsDouble;
    while (lines.empty() && Time::timeAsDouble - start < 600) Frames(60);
    ASSERT_EQ(lines.size(), 1u) << "the level did not end";

    const auto& tasks = GameMaster::tasks;
    EXPECT_EQ(tasks[0].currentCount, 1);
    EXPECT_TRUE(tasks[0].isDone);
    EXPECT_GE(tasks[1].currentCount, 2) << "every object of the kind went into a box";
    EXPECT_EQ(tasks[2].currentCount, 2);
    EXPECT_EQ(tasks[3].currentCount, 0);
    // The absent kind stands at 0 of 5, so the set is not complete.
    EXPECT_FALSE(controller()->daily->isTodayDone);
    EXPECT_EQ(MustRead(kMain).tasks, tasks);
}

}  // namespace

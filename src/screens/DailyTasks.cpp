#include "screens/DailyTasks.h"

#include "platform/core/GameObject.h"
#include "state/GameMaster.h"

void DailyTasks::AddTaskCount(TaskMode _mode, Models _objMode) {
    if (isTodayDone) return;
    CheckAvailabality(_mode, _objMode);
}

void DailyTasks::CheckAvailabality(TaskMode _mode, Models _objMode) {
    auto& tasks = GameMaster::tasks;
    for (int i = 0; i < tasks.Count(); ++i) {
        TaskObject task = tasks[i];
        if (task.mode != _mode) continue;
        if (_mode != TaskMode::objectCollect || task.objModel == _objMode) task.currentCount += 1;
        if (task.currentCount >= task.maxCount) {
            task.currentCount = task.maxCount;
            if (!task.isDone && notif) notif->SetActive(true);
        }
        tasks.Set(i, task);
    }
    CheckIsDone();
}

void DailyTasks::CheckIsDone() {
    if (isChange) return;  // a new set is made with the daily panel
    isTodayDone = true;
    auto& tasks = GameMaster::tasks;
    for (int i = 0; i < tasks.Count(); ++i) {
        TaskObject task = tasks[i];
        if (task.currentCount < task.maxCount) {
            isTodayDone = false;
        } else if (!task.isDone) {
            task.isDone = true;
            tasks.Set(i, task);
        }
    }
}

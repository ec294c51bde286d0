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
        // A task is an object of its own: changing it is not a change of the list.
        TaskObject& task = tasks.Edit(i);
        if (task.mode != _mode) continue;
        if (_mode != TaskMode::objectCollect || task.objModel == _objMode) task.currentCount += 1;
        if (task.currentCount >= task.maxCount) {
            task.currentCount = task.maxCount;
            if (!task.isDone && notif) notif->SetActive(true);
        }
    }
    CheckIsDone();
}

void DailyTasks::CheckIsDone() {
    if (isChange) return;  // a new set is made with the daily panel
    auto& tasks = GameMaster::tasks;
    // No set made yet is not a finished day.
    isTodayDone = tasks.Count() > 0;
    for (int i = 0; i < tasks.Count(); ++i) {
        TaskObject& task = tasks.Edit(i);
        if (task.currentCount < task.maxCount)
            isTodayDone = false;
        else
            task.isDone = true;
    }
}

void DailyTasks::Collect(bool /*_multi*/) {}

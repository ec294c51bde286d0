#pragma once
// Counts progress on the daily tasks. Making, showing and renewing the tasks come with the daily panel.

#include "level/Models.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/TaskMode.h"

class GameObject;

class DailyTasks : public Component {
public:
    bool isTodayDone = false;
    Ref<GameObject> notif;

    void AddTaskCount(TaskMode _mode, Models _objMode);
    void CheckAvailabality(TaskMode _mode, Models _objMode);
    void CheckIsDone();
    bool WantsUpdate() const override { return false; }

private:
    bool isChange = false;
};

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
    // Collects the finished tasks' reward (`_multi`: tripled by a watched ad); a placeholder until the
    // daily panel is built.
    void Collect(bool _multi);
    bool WantsUpdate() const override { return false; }

private:
    bool isChange = false;
};

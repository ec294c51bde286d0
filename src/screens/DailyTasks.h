#pragma once
// Makes, counts and renews the four daily tasks. A set lives 23 h 50 min from the moment it was made (by
// the device clock, in UTC); the first frame at which its period is over by a second makes a new one,
// finished or not, collected or not.

#include "level/Models.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/time/TimeSpan.h"
#include "state/TaskMode.h"

class GameObject;

class DailyTasks : public Component {
public:
    static constexpr TimeSpan kPeriod{23, 50, 0};
    static constexpr int kTasksPerSet = 4;
    static constexpr int kReward = 300;
    static constexpr int kAdReward = 1000;

    // Every task of the set has reached its target.
    bool isTodayDone = false;
    // The badge on the daily button.
    Ref<GameObject> notif;
    // Time left in the current period, as of the last GetTSpan.
    TimeSpan tSpan;

    // Start-up: a set is made when none is held; a damaged saved set is mended first.
    void Start() override;
    void Update() override;

    TimeSpan GetTSpan();
    void AddTaskCount(TaskMode _mode, Models _objMode);
    void CheckAvailabality(TaskMode _mode, Models _objMode);
    void CheckIsDone();
    void CreateNewTasks();
    void Collect(bool _multi);

private:
    bool isChange = false;

    void MendSavedSet();
    void RestartPeriod();
};

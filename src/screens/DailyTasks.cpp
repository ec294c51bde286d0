#include "screens/DailyTasks.h"

#include <string>

#include "fx/CoinFlight.h"
#include "level/LevelController.h"
#include "level/ObjScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Saturating.h"
#include "platform/core/Service.h"
#include "platform/log/Debug.h"
#include "platform/random/Random.h"
#include "platform/time/DateTime.h"
#include "screens/DailyPanel.h"
#include "screens/WindowManager.h"
#include "services/ABTest_Script.h"
#include "services/AudioManager.h"
#include "services/NotificationManager.h"
#include "services/ParticleManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

namespace {
constexpr float kTaskDrawThreshold = 0.5f;
constexpr int kMaxMainLevels = 4;
constexpr int kMaxBonusLevels = 2;
constexpr int kFirstLevelCollect = 5;
constexpr int kMinCollect = 5;
constexpr int kMaxCollect = 14;

void SaveState() {
    GameMaster::SaveIfPresent();
}

DailyPanel* Panel() {
    WindowManager* windows = WindowManager::_Instance.get();
    if (!windows || !windows->dailyPanel) return nullptr;
    return windows->dailyPanel->GetComponent<DailyPanel>();
}

void RefreshPanel() {
    if (DailyPanel* panel = Panel()) panel->Set();
}

void Reschedule() {
    IfPresent(NotificationManager::_Instance, &NotificationManager::SetDailyTask);
}

TaskObject NewTask(TaskMode mode, int maxCount) {
    TaskObject task;
    task.mode = mode;
    task.maxCount = maxCount;
    return task;
}

// Why a saved task could never be finished or shown, or "" when it is sound.
std::string Damage(const TaskObject& task) {
    const auto mode = static_cast<int32_t>(task.mode);
    if (mode < static_cast<int32_t>(TaskMode::mainLevel) ||
        mode > static_cast<int32_t>(TaskMode::objectCollect))
        return "mode " + std::to_string(mode);
    if (task.maxCount <= 0) return "target " + std::to_string(task.maxCount);
    if (task.currentCount < 0) return "count " + std::to_string(task.currentCount);
    if (task.mode == TaskMode::objectCollect && !ModelsFromValue(static_cast<int32_t>(task.objModel)))
        return "kind " + std::to_string(static_cast<int32_t>(task.objModel));
    return {};
}
}  // namespace

void DailyTasks::Start() {
    MendSavedSet();
    if (GameMaster::tasks.Count() == 0) CreateNewTasks();
    CheckIsDone();
}

void DailyTasks::Update() {
    GetTSpan();
    // Over by a whole second: the spans of the last second before the end still read as zero.
    if (tSpan.Ticks() <= -TimeSpan::kTicksPerSecond) {
        isChange = true;
        CheckIsDone();
    } else if (tSpan > kPeriod + kPeriod) {
        RestartPeriod();
    }
}

TimeSpan DailyTasks::GetTSpan() {
    tSpan = kPeriod - (DateTime::UtcNow() - GameMaster::taskStartDate);
    return tSpan;
}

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
        if (_mode != TaskMode::objectCollect || task.objModel == _objMode)
            task.currentCount = SaturatingAdd(task.currentCount, 1);
        if (task.currentCount >= task.maxCount) {
            task.currentCount = task.maxCount;
            if (!task.isDone && notif) notif->SetActive(true);
        }
    }
    CheckIsDone();
}

void DailyTasks::CheckIsDone() {
    if (isChange) {
        CreateNewTasks();
        isChange = false;
        isTodayDone = false;
        return;
    }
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

void DailyTasks::CreateNewTasks() {
    auto& tasks = GameMaster::tasks;
    tasks.Clear();
    const bool firstLevel = GameMaster::level == 1;
    // Each level task has its own draw, made whether or not the first level adds it anyway.
    if (Random::value() > kTaskDrawThreshold || firstLevel)
        tasks.Add(NewTask(TaskMode::mainLevel, Random::Range(1, kMaxMainLevels + 1)));
    if (Random::value() > kTaskDrawThreshold || firstLevel)
        tasks.Add(NewTask(TaskMode::bonusLevel, Random::Range(1, kMaxBonusLevels + 1)));
    // Juice levels exist only when the configuration has them.
    if (Random::value() > kTaskDrawThreshold && !firstLevel && ConfigBool("juiceLevel"))
        tasks.Add(NewTask(TaskMode::juiceLevel, 1));

    const LevelController* level = LevelController::_Instance.get();
    const int templates = level ? static_cast<int>(level->objTemplates.size()) : 0;
    while (tasks.Count() < kTasksPerSet && templates > 0) {
        TaskObject task =
            NewTask(TaskMode::objectCollect,
                    firstLevel ? kFirstLevelCollect : Random::Range(kMinCollect, kMaxCollect + 1));
        const ObjScript* obj = level->objTemplates[static_cast<size_t>(Random::Range(0, templates))]
                                   .prototypeComponent<ObjScript>();
        if (obj) task.objModel = obj->objName;
        tasks.Add(task);
    }
    if (templates == 0) Debug::LogWarning("Daily tasks: no object templates to draw collect tasks from");

    GameMaster::taskStartDate = DateTime::UtcNow();
    GameMaster::taskCollected = false;
    // Before the panel is drawn from it: a panel open at the renewal would otherwise offer the new,
    // unfinished set's reward.
    isTodayDone = false;
    SaveState();
    GetTSpan();
    RefreshPanel();
    Reschedule();
}

void DailyTasks::Collect(bool _multi) {
    // One reward per finished set: a second call (a late ad reward, a set renewed meanwhile) pays nothing.
    if (!isTodayDone || GameMaster::taskCollected) return;
    const int before = GameMaster::coin;
    IfPresent(GameController::_Instance, &GameController::AddMoney, _multi ? kAdReward : kReward);
    // From the collect buttons, which the panel hides as it shows the next set's countdown.
    const DailyPanel* panel = Panel();
    CoinFlight::Pay(panel && panel->buttons ? panel->buttons->transform : nullptr, before, GameMaster::coin,
                    CoinFlight::Place::Bar);
    IfPresent(ParticleManager::_Instance, &ParticleManager::PlayMoneyCamParticle);
    AudioManager::Sound(&AudioManager::moneySFX).Play();
    GameMaster::taskCollected = true;
    SaveState();
    RefreshPanel();
}

void DailyTasks::MendSavedSet() {
    auto& tasks = GameMaster::tasks;
    for (int i = 0; i < tasks.Count(); ++i) {
        const std::string damage = Damage(tasks[i]);
        if (damage.empty()) continue;
        // One task that can never be finished would keep the whole set from being done.
        Debug::LogWarning("Daily tasks: saved task " + std::to_string(i) + " is damaged (" + damage +
                          "); a new set is made");
        tasks.Clear();
        return;
    }
    for (int i = 0; i < tasks.Count(); ++i) {
        TaskObject& task = tasks.Edit(i);
        if (task.currentCount > task.maxCount) task.currentCount = task.maxCount;
    }
    if (tasks.Count() > 0 && GetTSpan() > kPeriod + kPeriod) RestartPeriod();
}

void DailyTasks::RestartPeriod() {
    // No clock running forward puts a set's start more than a period ahead; waiting for that date could
    // take years. The set keeps its progress and gets a full period from now.
    Debug::LogWarning("Daily tasks: the set's start date " + GameMaster::taskStartDate.ToIsoString() +
                      " lies more than a period ahead; its period starts again now");
    GameMaster::taskStartDate = DateTime::UtcNow();
    SaveState();
    GetTSpan();
    Reschedule();
}

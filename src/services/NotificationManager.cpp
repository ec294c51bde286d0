/*
 * Keeps at most one daily reminder pending, timed from the daily tasks' remaining wait.
 * SetDailyTask reads that wait and passes it to SendNotifDailyTask, which clears what was
 * scheduled and sends anew. GameMaster::notifAllowed gates the scheduling, and Accept is where it
 * is set and the channel registered.
 */
#include "services/NotificationManager.h"

#include "platform/android/LocalNotifications.h"
#include "platform/core/Service.h"
#include "platform/time/DateTime.h"
#include "screens/DailyTasks.h"
#include "screens/WindowManager.h"
#include "services/AnalyticsManager.h"
#include "state/GameController.h"
#include "state/GameMaster.h"

void NotificationManager::Awake() {
    _Instance = this;
}

void NotificationManager::Start() {
    SetDailyTask();
}

void NotificationManager::OnDestroy() {
    // Only its own entry is cleared, so an old manager destroyed late does not wipe out a newer
    // one.
    if (_Instance == this) _Instance = nullptr;
}

void NotificationManager::SetDailyTask() {
    if (!GameMaster::notifAllowed) return;
    DailyTasks* daily = GameController::Daily();
    if (!daily) return;
    // A wait of 1 day, 2 hours and 5 minutes goes out as 26 hours and 5 minutes.
    const TimeSpan left = daily->GetTSpan();
    // Whole hours: a wait longer than a day (a clock set back) must not lose its days.
    SendNotifDailyTask(left.Days() * 24 + left.Hours(), left.Minutes(), left.Seconds());
}

void NotificationManager::SendNotifDailyTask(int hours, int minutes, int seconds) {
    // Cancelled first, so that scheduling again replaces the reminder instead of adding a second
    // one.
    LocalNotifications::CancelAllNotifications();
    LocalNotification notification;
    notification.title = kTitle;
    notification.text = kText;
    notification.fireTime = DateTime::Now().Add(TimeSpan(hours, minutes, seconds));
    LocalNotifications::SendNotification(notification, kChannelId);
}

void NotificationManager::RequestNotif() {
    LocalNotifications::RegisterNotificationChannel(
        {kChannelId, kChannelName, kChannelDescription, kChannelImportance});
}

void NotificationManager::Withdraw() {
    LocalNotifications::CancelAllNotifications();
    LocalNotifications::DeleteNotificationChannel(kChannelId);
}

void NotificationManager::Accept() {
    // Set before the save below, so that the answer is part of what is saved.
    GameMaster::notifAllowed = true;
    IfPresent(WindowManager::_Instance, &WindowManager::CloseNotifPanel);
    RequestNotif();
    IfPresent(AnalyticsManager::_Instance, &AnalyticsManager::Log_Event_All, "Notif_Accept", "", "");
    GameMaster::SaveIfPresent();
}

#pragma once
// The device's local-notification service, for this app: channels, notifications scheduled for a time and
// the ones already shown. It keeps everything in a file of the data folder ("/notifications.json"),
// rewritten atomically on every change, so what is pending survives a restart as on a device. A file that
// cannot be read as the service wrote it is replaced by an empty one, with a warning.
//
// Times are the device clock's (platform/time/DeviceClock.h). A notification on a channel that was never
// registered is dropped when its time comes, as a current Android device drops it.
//
// Thread-safe: each call reads, changes and rewrites the file under one lock.

#include <optional>
#include <string>
#include <vector>

#include "platform/time/DateTime.h"

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    // The platform's scale: 3 is the default importance.
    int importance = 3;
};

// What the app asks for. A fire time of local kind is local wall time; otherwise it is UTC.
struct LocalNotification {
    std::string title;
    std::string text;
    DateTime fireTime;
};

// What the service holds.
struct ScheduledNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    DateTime fireTimeUtc;
    bool shown = false;
};

struct NotificationStore {
    int nextId = 1;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> notifications;
};

class LocalNotifications {
public:
    static constexpr const char* kFileName = "/notifications.json";

    // Registering an existing id updates it.
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    // Removes a channel; its notifications are dropped when their time comes. An unknown id does nothing.
    static void DeleteNotificationChannel(const std::string& id);
    // Cancels every notification of the app, scheduled or shown.
    static void CancelAllNotifications();
    // Schedules one; returns its id.
    static int SendNotification(const LocalNotification& notification, const std::string& channelId);

    // The whole store as it is now.
    static NotificationStore Store();
    // Scheduled and not yet shown, soonest first.
    static std::vector<ScheduledNotification> Pending();
    // Marks the notifications whose time has come (by the device clock) as shown and returns those that a
    // registered channel lets through, soonest first.
    static std::vector<ScheduledNotification> DeliverDue();

    // A store file read as it is, for tools: empty with `error` set when it is missing or damaged.
    static std::optional<NotificationStore> ReadFile(const std::string& path, std::string& error);
    static std::string ToJson(const NotificationStore& store);
    static std::optional<NotificationStore> FromJson(const std::string& text, std::string& error);
};

/*
 * Prints the notification store of a data folder as text: the channels in stored order, then one
 * line per notification with its UTC and local time. List does the checks and the output, and Left
 * words the time still to wait. A missing store is an ordinary empty result, while a damaged one
 * is an error.
 */
#include "app/tools/NotificationsTool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "platform/android/LocalNotifications.h"
#include "platform/time/DeviceClock.h"

namespace {
// Hours are not folded into days, so 100 hours print as "in 100:00:00"; 1.5 seconds print as "in
// 00:00:02".
std::string Left(TimeSpan span) {
    if (span.Ticks() <= 0) return "due";
    // Rounded up: what is left of a second still has to pass.
    const int64_t s = (span.Ticks() + TimeSpan::kTicksPerSecond - 1) / TimeSpan::kTicksPerSecond;
    char buf[48];
    std::snprintf(buf, sizeof buf, "in %02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buf;
}
}  // namespace

int NotificationsTool::List(const std::string& dataDir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec)) {
        err << "quorvel: " << dataDir << " is not a folder\n";
        return 1;
    }
    // The + 1 skips the name's leading slash, which would make the joined path absolute and lose
    // dataDir.
    const std::string path = (std::filesystem::path(dataDir) / (LocalNotifications::kFileName + 1)).string();
    if (!std::filesystem::exists(path, ec)) {
        out << "no notifications\n";
        return 0;
    }
    std::string error;
    const auto store = LocalNotifications::ReadFile(path, error);
    if (!store) {
        err << "quorvel: " << path << " is damaged: " << error << "\n";
        return 1;
    }
    for (const NotificationChannel& c : store->channels)
        out << "channel " << c.id << " \"" << c.name << "\" importance " << c.importance << ": "
            << c.description << "\n";
    auto notifications = store->notifications;
    // Pending ones come before shown ones, each group by fire time; equal times keep their stored
    // order.
    std::stable_sort(notifications.begin(), notifications.end(),
                     [](const ScheduledNotification& a, const ScheduledNotification& b) {
                         return a.shown != b.shown ? !a.shown : a.fireTimeUtc < b.fireTimeUtc;
                     });
    const DateTime now = DeviceClock::UtcNow();
    for (const ScheduledNotification& n : notifications) {
        // The offset is asked for at the fire time, not for now, as the two can differ across a
        // daylight saving change.
        const DateTime local = n.fireTimeUtc.Add(DeviceClock::LocalOffset(n.fireTimeUtc));
        out << (n.shown ? "shown " : "pending ") << n.id << " on " << n.channel << " at "
            << n.fireTimeUtc.ToIsoString() << "Z (local " << local.ToIsoString() << ")";
        if (!n.shown) out << " " << Left(n.fireTimeUtc - now);
        out << ": " << n.title << " " << n.text << "\n";
    }
    if (notifications.empty()) out << "no notifications\n";
    return 0;
}

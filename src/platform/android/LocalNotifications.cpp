/*
 * Keeps the app's notification channels and scheduled notifications in one JSON file, with no copy
 * held in memory between calls. A call that changes something loads the file into a
 * NotificationStore, edits that local copy and writes the whole store back, with one mutex held
 * from load to save so that two changes cannot overwrite each other. FromJson and ToJson are the
 * two halves of the format and must stay in step, because a member that fails its check makes the
 * entire file count as damaged.
 */
#include "platform/android/LocalNotifications.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "platform/time/DeviceClock.h"

using nlohmann::json;

namespace {
// A store this large was not written by the service.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxImportance = 5;

// Not recursive: a method that holds it must not call another that locks it. Pending therefore
// takes no lock itself and lets Store do so.
std::mutex gMutex;

// Call with gMutex held, since this can write as well as read. When the read yields nothing the
// result is a default store and no file is created.
NotificationStore LoadLocked() {
    const auto bytes = DataFolder::Read(LocalNotifications::kFileName);
    if (!bytes) return {};
    std::string error;
    std::optional<NotificationStore> store;
    if (bytes->size() > kMaxFileBytes)
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    else
        store = LocalNotifications::FromJson(std::string(bytes->begin(), bytes->end()), error);
    if (store) return *store;
    Debug::LogWarning(std::string("LocalNotifications: ") + LocalNotifications::kFileName + " is damaged (" +
                      error + "); it is replaced by an empty one");
    // Replacing the damaged file at once keeps later loads from failing on the same content. The
    // old channels and notifications are gone after this, and ids start from 1 again.
    if (!DataFolder::WriteAtomic(LocalNotifications::kFileName, LocalNotifications::ToJson({})))
        Debug::LogWarning(std::string("LocalNotifications: cannot write ") + LocalNotifications::kFileName);
    return {};
}

// Call with gMutex held, on a store loaded under that same lock. A failed write is only logged, so
// callers do not learn of it.
void SaveLocked(const NotificationStore& store) {
    if (!DataFolder::WriteAtomic(LocalNotifications::kFileName, LocalNotifications::ToJson(store)))
        Debug::LogWarning(std::string("LocalNotifications: cannot write ") + LocalNotifications::kFileName);
}

// The id breaks ties between equal fire times, which gives a fixed order although std::sort is not
// stable.
bool Soonest(const ScheduledNotification& a, const ScheduledNotification& b) {
    return a.fireTimeUtc.Ticks() != b.fireTimeUtc.Ticks() ? a.fireTimeUtc.Ticks() < b.fireTimeUtc.Ticks()
                                                          : a.id < b.id;
}

bool HasChannel(const NotificationStore& store, const std::string& id) {
    return std::any_of(store.channels.begin(), store.channels.end(),
                       [&](const NotificationChannel& c) { return c.id == id; });
}

// Typed members of one object; the first problem is kept in `error`.
struct Fields {
    // Both members are references, so the parsed object and the error string must outlive this
    // helper.
    const json& object;
    std::string& error;
    const char* where;

    bool Fail(const std::string& what) {
        // Keeps the first message only, so the caller has to pass in an empty string to get the
        // reason for this failure.
        if (error.empty()) error = std::string(where) + ": " + what;
        return false;
    }
    bool String(const char* key, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string()) return Fail(std::string("\"") + key + "\" is not a text");
        out = it->get<std::string>();
        return true;
    }
    bool Integer(const char* key, int64_t min, int64_t max, int64_t& out) {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_number_integer())
            return Fail(std::string("\"") + key + "\" is not a whole number");
        // An unsigned value above INT64_MAX would turn negative in the conversion. It is held at
        // INT64_MAX instead, so the check below reports it as out of range for any smaller max.
        out = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                  ? INT64_MAX
                  : it->get<int64_t>();
        if (out < min || out > max) return Fail(std::string("\"") + key + "\" is out of range");
        return true;
    }
    bool Bool(const char* key, bool& out) {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_boolean())
            return Fail(std::string("\"") + key + "\" is not true or false");
        out = it->get<bool>();
        return true;
    }
};
}  // namespace

void LocalNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    std::lock_guard lock(gMutex);
    NotificationStore store = LoadLocked();
    const auto it = std::find_if(store.channels.begin(), store.channels.end(),
                                 [&](const NotificationChannel& c) { return c.id == channel.id; });
    // A known id is overwritten in place, every field included, so the list holds no second entry
    // for it and keeps its order.
    if (it != store.channels.end())
        *it = channel;
    else
        store.channels.push_back(channel);
    SaveLocked(store);
}

void LocalNotifications::DeleteNotificationChannel(const std::string& id) {
    std::lock_guard lock(gMutex);
    NotificationStore store = LoadLocked();
    std::erase_if(store.channels, [&](const NotificationChannel& c) { return c.id == id; });
    SaveLocked(store);
}

void LocalNotifications::CancelAllNotifications() {
    std::lock_guard lock(gMutex);
    NotificationStore store = LoadLocked();
    // Channels and nextId stay, so notifications sent later do not reuse the ids of cancelled
    // ones.
    store.notifications.clear();
    SaveLocked(store);
}

// The channel is stored by id without a check here. DeliverDue looks it up when the time comes, so
// it may be registered after the notification is sent.
int LocalNotifications::SendNotification(const LocalNotification& notification,
                                         const std::string& channelId) {
    std::lock_guard lock(gMutex);
    NotificationStore store = LoadLocked();
    ScheduledNotification n;
    n.id = store.nextId++;
    n.channel = channelId;
    n.title = notification.title;
    n.text = notification.text;
    // Held in UTC, so a change of the device's zone does not move it.
    DateTime utc = notification.fireTime;
    // Subtracts the local offset: with an offset of +2 hours, 09:00 local is stored as 07:00 UTC.
    if (utc.Kind() == DateTimeKind::Local) utc = utc.Add(TimeSpan() - DeviceClock::LocalOffset(utc));
    // FromJson accepts ticks from 0 to kMaxTicks only, and one value outside that range would make
    // the whole store unreadable at the next load.
    n.fireTimeUtc = DateTime(std::clamp<int64_t>(utc.Ticks(), 0, DateTime::kMaxTicks), DateTimeKind::Utc);
    store.notifications.push_back(n);
    SaveLocked(store);
    return n.id;
}

NotificationStore LocalNotifications::Store() {
    std::lock_guard lock(gMutex);
    return LoadLocked();
}

// Works on a copy of the store and changes nothing. Overdue notifications are included until
// DeliverDue marks them.
std::vector<ScheduledNotification> LocalNotifications::Pending() {
    std::vector<ScheduledNotification> pending;
    for (const ScheduledNotification& n : Store().notifications)
        if (!n.shown) pending.push_back(n);
    std::sort(pending.begin(), pending.end(), Soonest);
    return pending;
}

std::vector<ScheduledNotification> LocalNotifications::DeliverDue() {
    std::lock_guard lock(gMutex);
    NotificationStore store = LoadLocked();
    const int64_t now = DeviceClock::UtcNow().Ticks();
    std::vector<ScheduledNotification> shown;
    bool changed = false;
    for (ScheduledNotification& n : store.notifications) {
        // A fire time equal to now counts as due.
        if (n.shown || n.fireTimeUtc.Ticks() > now) continue;
        // Set before the channel check, so a notification without a channel is warned about once
        // and not retried. The copies returned carry the mark too.
        n.shown = true;
        changed = true;
        if (HasChannel(store, n.channel))
            shown.push_back(n);
        else
            Debug::LogWarning("LocalNotifications: no channel \"" + n.channel +
                              "\" is registered; notification " + std::to_string(n.id) + " is not shown");
    }
    // Skips rewriting the file when nothing was due, which keeps frequent calls cheap.
    if (changed) SaveLocked(store);
    std::sort(shown.begin(), shown.end(), Soonest);
    return shown;
}

std::optional<NotificationStore> LocalNotifications::ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::string text;
    // One byte more than the limit is enough to tell a file that is too large without reading it
    // all: 1048576 bytes pass, 1048577 do not.
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount gives the bytes really read, so this cuts off the unused tail of the buffer.
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    return FromJson(text, error);
}

// FromJson reads the time back from fireTicks alone; fireTimeUtc is there for people, and editing
// it has no effect. Strings must be valid UTF-8, because dump throws on others by default.
std::string LocalNotifications::ToJson(const NotificationStore& store) {
    json channels = json::array();
    for (const NotificationChannel& c : store.channels)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    json notifications = json::array();
    for (const ScheduledNotification& n : store.notifications)
        notifications.push_back({{"id", n.id},
                                 {"channel", n.channel},
                                 {"title", n.title},
                                 {"text", n.text},
                                 {"fireTimeUtc", n.fireTimeUtc.ToIsoString() + "Z"},
                                 {"fireTicks", n.fireTimeUtc.Ticks()},
                                 {"shown", n.shown}});
    const json root = {{"nextId", store.nextId}, {"channels", channels}, {"notifications", notifications}};
    return root.dump(2) + "\n";
}

// All or nothing: the first bad member ends the parse with nullopt and no partial store. Unknown
// members are ignored.
std::optional<NotificationStore> LocalNotifications::FromJson(const std::string& text, std::string& error) {
    // The false argument turns exceptions off, so bad syntax comes back as a discarded value.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    NotificationStore store;
    Fields top{root, error, "store"};
    int64_t nextId = 0;
    if (!top.Integer("nextId", 1, INT32_MAX, nextId)) return std::nullopt;
    store.nextId = static_cast<int>(nextId);
    const auto channels = root.find("channels");
    const auto notifications = root.find("notifications");
    if (channels == root.end() || !channels->is_array()) {
        error = "\"channels\" is not a list";
        return std::nullopt;
    }
    if (notifications == root.end() || !notifications->is_array()) {
        error = "\"notifications\" is not a list";
        return std::nullopt;
    }
    for (const json& c : *channels) {
        if (!c.is_object()) {
            error = "a channel is not an object";
            return std::nullopt;
        }
        Fields f{c, error, "channel"};
        NotificationChannel channel;
        int64_t importance = 0;
        if (!f.String("id", channel.id) || !f.String("name", channel.name) ||
            !f.String("description", channel.description) ||
            !f.Integer("importance", 0, kMaxImportance, importance))
            return std::nullopt;
        channel.importance = static_cast<int>(importance);
        store.channels.push_back(std::move(channel));
    }
    for (const json& j : *notifications) {
        if (!j.is_object()) {
            error = "a notification is not an object";
            return std::nullopt;
        }
        Fields f{j, error, "notification"};
        ScheduledNotification n;
        int64_t id = 0, ticks = 0;
        if (!f.Integer("id", 1, INT32_MAX, id) || !f.String("channel", n.channel) ||
            !f.String("title", n.title) || !f.String("text", n.text) ||
            !f.Integer("fireTicks", 0, DateTime::kMaxTicks, ticks) || !f.Bool("shown", n.shown))
            return std::nullopt;
        // With nextId 3 in the file and a notification of id 7, nextId becomes 8.
        n.id = static_cast<int>(id);
        n.fireTimeUtc = DateTime(ticks, DateTimeKind::Utc);
        // Ids are never given twice, even by a hand-edited file.
        if (n.id >= store.nextId) store.nextId = n.id == INT32_MAX ? INT32_MAX : n.id + 1;
        store.notifications.push_back(std::move(n));
    }
    return store;
}

#include "platform/android/AnalyticsSdk.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/files/DataFolder.h"
#include "platform/log/Debug.h"
#include "platform/time/DateTime.h"
#include "platform/time/Time.h"

namespace {
const int kFacilityKey = 0;
// Android's log priorities: events are echoed to the debug log at debug level (3) and below.
constexpr int kInfoLevel = 4;
constexpr int kDebugLevel = 3;
// The writer wakes at least this often, and at once when this many events wait.
constexpr auto kWriterPeriod = std::chrono::milliseconds(100);
constexpr size_t kBatch = 512;

constexpr int64_t kTicksPerMillisecond = 10'000;

// ISO 8601 in UTC with milliseconds, from ticks since 0001-01-01.
std::string IsoTime(int64_t ticks) {
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03lldZ",
                  static_cast<long long>(ticks / kTicksPerMillisecond % 1000));
    return DateTime(ticks, DateTimeKind::Utc).ToIsoString() + millis;
}
}  // namespace

void AnalyticsSdk::Init(const std::string& apiKey, int logLevel) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || engine->facility(&kFacilityKey)) return;
    auto sdk = std::unique_ptr<AnalyticsSdk>(new AnalyticsSdk(DataFolder::PathOf(kFileName), logLevel));
    // The key identifies the app to the service; it is not written anywhere.
    if (logLevel <= kInfoLevel)
        Debug::Log("AnalyticsSdk: started with a key of " + std::to_string(apiKey.size()) +
                   " characters, log level " + std::to_string(logLevel) + ", writing " + sdk->path());
    engine->SetFacility(&kFacilityKey, std::move(sdk));
}

AnalyticsSdk* AnalyticsSdk::Current() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? static_cast<AnalyticsSdk*>(engine->facility(&kFacilityKey)) : nullptr;
}

void AnalyticsSdk::LogEvent(const std::string& name) {
    LogEvent(name, {});
}

void AnalyticsSdk::LogEvent(const std::string& name, const Parameters& parameters) {
    AnalyticsSdk* sdk = Current();
    if (!sdk) return;
    if (sdk->logLevel_ <= kDebugLevel) Debug::Log("AnalyticsSdk: " + name);
    sdk->Post({DateTime::UtcNow().Ticks(), Time::timeAsDouble, name, parameters});
}

AnalyticsSdk::AnalyticsSdk(std::string path, int logLevel) : path_(std::move(path)), logLevel_(logLevel) {
    pending_.reserve(kBatch);
    StartWriter();
}

AnalyticsSdk::~AnalyticsSdk() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void AnalyticsSdk::Open() {
    std::string why;
    if (!file_.Open(path_, kFileLimit, &why))
        Debug::LogWarning("AnalyticsSdk: cannot open " + path_ + ": " + why + "; events are dropped");
}

void AnalyticsSdk::WriteEvents(const std::vector<Event>& events) {
    if (!file_.isOpen()) return;
    for (const Event& e : events) {
        const std::string line = Line(e.utcTicks, e.gameTime, e.name, e.parameters);
        if (line.size() <= kMaxLineBytes && file_.Append(line)) continue;
        // Told once a session: a disk that is full refuses every event after it too.
        if (dropsWarned_) continue;
        dropsWarned_ = true;
        Debug::LogWarning(
            "AnalyticsSdk: the event " + e.name +
            (line.size() > kMaxLineBytes ? " is too long to write" : " cannot be written to " + path_) +
            "; it is dropped, and so is any later one that cannot be written");
    }
}

void AnalyticsSdk::Post(Event event) {
    ++logged_;
    if (!writer_.joinable()) {
        // No writer thread (the browser): the line goes to the file at once.
        WriteEvents({std::move(event)});
        return;
    }
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
    ++posted_;
    // The writer wakes on its own every period; only a full batch calls it early.
    if (pending_.size() == kBatch) wake_.notify_one();
}

void AnalyticsSdk::Flush() {
    if (!writer_.joinable()) return;
    std::unique_lock lock(mutex_);
    const uint64_t target = posted_;
    flushWanted_ = true;
    wake_.notify_one();
    written_.wait(lock, [&] { return writtenCount_ >= target; });
}

std::string AnalyticsSdk::Line(int64_t utcTicks, double gameTime, const std::string& name,
                               const Parameters& parameters) {
    nlohmann::ordered_json line;
    line["time"] = IsoTime(utcTicks);
    line["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) params[key] = value;
    line["params"] = std::move(params);
    // Milliseconds are plenty and keep the numbers short.
    line["gameTime"] = static_cast<double>(static_cast<int64_t>(gameTime * 1000.0 + 0.5)) / 1000.0;
    // Names and values come from the game; anything that is not UTF-8 is replaced, not thrown.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSdk::Write() {
    Open();
    std::vector<Event> batch;
    batch.reserve(kBatch);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kWriterPeriod,
                       [&] { return stop_ || flushWanted_ || pending_.size() >= kBatch; });
        flushWanted_ = false;
        batch.swap(pending_);
        const bool last = stop_;
        lock.unlock();
        WriteEvents(batch);
        const size_t count = batch.size();
        batch.clear();
        lock.lock();
        writtenCount_ += count;
        written_.notify_all();
        if (last && pending_.empty()) break;
    }
    lock.unlock();
    file_.Close();
}

#pragma once
// The analytics SDK stand-in. Started once per engine with an API key and a log level (Android's scale:
// 2 verbose … 7 assert); each event is then handed to a writer thread that appends it to
// "analytics.jsonl" in the data folder as one JSON line:
//   {"time":"2026-11-01T08:50:17.123Z","name":"lvl_Complete","params":{"number":"1"},"gameTime":12.5}
// (`time` from the device clock, `gameTime` the scaled game seconds of the run). Logging an event only
// queues it: the main loop never waits on the disk. Events before the start are dropped. The writer
// writes what is queued and joins when the engine ends. Main loop only, apart from the writer itself.
// In the browser, which has no threads, each event goes to the file (the page's storage) as it comes.
// Each line goes in whole or not at all (a full disk drops the event, with a warning), and the file is
// capped like the log: past kFileLimit it becomes "analytics.jsonl.1" and a new one starts.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/LineFile.h"
#include "platform/loop/Engine.h"

class AnalyticsSdk final : public Engine::Facility {
public:
    static constexpr const char* kFileName = "/analytics.jsonl";
    // About a thousand levels of events a file.
    static constexpr size_t kFileLimit = 1u << 20;
    // No event comes near this; a longer line is not written, and readers skip one.
    static constexpr size_t kMaxLineBytes = 16u << 10;
    using Parameters = std::map<std::string, std::string>;

    // Starts the SDK on the current engine; later calls change nothing.
    static void Init(const std::string& apiKey, int logLevel);
    // The started SDK of the current engine, if any.
    static AnalyticsSdk* Current();
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const Parameters& parameters);

    ~AnalyticsSdk() override;

    // Waits until every event logged so far is in the file (tests, tools, the end of a run).
    void Flush();
    const std::string& path() const { return path_; }
    int logLevel() const { return logLevel_; }
    uint64_t eventsLogged() const { return logged_; }

    // One event as a JSON line without its line break (shared with the tools that read the file).
    static std::string Line(int64_t utcTicks, double gameTime, const std::string& name,
                            const Parameters& parameters);

private:
    struct Event {
        int64_t utcTicks;
        double gameTime;
        std::string name;
        Parameters parameters;
    };

    AnalyticsSdk(std::string path, int logLevel);
    // Starts the writer thread (AnalyticsSdkWriter.cpp); in the browser, which has no threads, the file
    // is opened here and each event is written as it comes.
    void StartWriter();
    void Open();
    // On the writer thread (the main loop in the browser).
    void WriteEvents(const std::vector<Event>& events);
    void Post(Event event);
    void Write();

    const std::string path_;
    const int logLevel_;
    uint64_t logged_ = 0;  // main loop only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<Event> pending_;
    uint64_t posted_ = 0;
    uint64_t writtenCount_ = 0;
    bool flushWanted_ = false;
    bool stop_ = false;
    std::thread writer_;
    // Touched only by whoever writes: the writer thread, or the main loop in the browser.
    LineFile file_;
    bool dropsWarned_ = false;
};

#pragma once
// The game's debug log: info, warning and error lines to stderr and to the log file, and to any
// capture a test has open. Lines carry text from outside (configuration documents, save files), so
// control characters, invalid UTF-8 and C1 codes are shown escaped (\n, \x1b, \x00): no value can forge a
// line, cut one short or reach a terminal as a command. A run of identical lines is written once, with a
// count; the file is capped, and a full one becomes the older file (name + ".1") and starts afresh.

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static constexpr size_t kDefaultLogFileLimit = 1u << 20;

    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogError(const std::string& text);
    static void Write(LogLevel level, const std::string& text);

    // Lines also go to this file (appended); empty closes it.
    static void SetLogFile(const std::string& path);
    // Bytes the file may reach before it is turned into the older file.
    static void SetLogFileLimit(size_t bytes);
    static void SetEchoToStderr(bool echo);
    // The sinks as at the process's start: no file, the default limit, echo unless QUORVEL_QUIET_LOG is
    // set. Open captures stay.
    static void Reset();

    // The text as a log line shows it.
    static std::string Escape(std::string_view text);
};

// Records every line logged while it lives (on any thread), escaped but never collapsed. Tests assert on
// exact texts.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    bool Contains(const std::string& text) const;
    bool ContainsPrefix(const std::string& prefix) const;
    int Count(const std::string& text) const;
    void Clear();

private:
    friend class Debug;
    void Add(LogLevel level, const std::string& text);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

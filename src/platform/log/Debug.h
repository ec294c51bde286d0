#pragma once
// The game's debug log: info, warning and error lines to stderr and to the log file, and to any
// capture a test has open.

#include <mutex>
#include <string>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    static void Log(const std::string& text);
    static void LogWarning(const std::string& text);
    static void LogError(const std::string& text);
    static void Write(LogLevel level, const std::string& text);

    // Lines also go to this file (appended); empty closes it.
    static void SetLogFile(const std::string& path);
    static void SetEchoToStderr(bool echo);
};

// Records every line logged while it lives (on any thread). Tests assert on exact texts.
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

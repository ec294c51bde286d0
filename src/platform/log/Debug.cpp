#include "platform/log/Debug.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool echo = std::getenv("QUORVEL_QUIET_LOG") == nullptr;
    std::vector<LogCapture*> captures;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
        default:
            return "";
    }
}
}  // namespace

void Debug::Log(const std::string& text) {
    Write(LogLevel::Info, text);
}
void Debug::LogWarning(const std::string& text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(const std::string& text) {
    Write(LogLevel::Error, text);
}

void Debug::Write(LogLevel level, const std::string& text) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s%s\n", Prefix(level), text.c_str());
        std::fflush(s.file);
    }
    for (LogCapture* c : s.captures) c->Add(level, text);
}

void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::erase(s.captures, this);
}

void LogCapture::Add(LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back({level, text});
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines()) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(const std::string& text) const {
    return Count(text) > 0;
}

bool LogCapture::ContainsPrefix(const std::string& prefix) const {
    for (const auto& l : lines())
        if (l.text.rfind(prefix, 0) == 0) return true;
    return false;
}

int LogCapture::Count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

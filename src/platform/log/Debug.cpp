/*
 * Writes escaped log lines to stderr and a file, folds runs of equal lines into a count and hands
 * every line to the open captures. The logging calls all end in Write, which holds the log's mutex
 * while it touches the sinks, the repeat count and the capture list. Each LogCapture enters itself
 * in that list and guards its own lines with a second mutex. The order is the log's mutex first,
 * then the capture's; taking them the other way round could deadlock.
 */
#include "platform/log/Debug.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/files/LineFile.h"

namespace {
// Only the variable's presence counts: set to any value, it turns the echo off.
bool EchoByDefault() {
    return std::getenv("QUORVEL_QUIET_LOG") == nullptr;
}

struct LogState {
    std::mutex mutex;
    LineFile file;
    size_t limit = Debug::kDefaultLogFileLimit;
    bool echo = EchoByDefault();
    // Not owned: a LogCapture adds itself when constructed and leaves when destroyed.
    std::vector<LogCapture*> captures;
    // The last line the sinks showed, and how often it came again since.
    std::string last;
    int repeats = 0;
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

// The length of the valid UTF-8 sequence at `s[i]` for a code point that is no control (C1 included),
// or 0.
size_t PrintableSequence(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t n = 0;
    uint32_t cp = 0;
    // The lead byte gives the length and the top bits of the code point. C0, C1 and F5 upwards
    // never start valid UTF-8. For C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // The smallest code point that needs n bytes, indexed by n. E0 80 AF decodes to 0x2F, below
    // 0x800, so this overlong form is refused, as are surrogates and C1 controls.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0x80 && cp <= 0x9F))
        return 0;
    return n;
}

void AppendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default: {
            static const char* kHex = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

// The caller holds s.mutex, here and in FlushRepeats.
void Emit(LogState& s, const std::string& line) {
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // Whole lines, and a full file becomes the one older file, so the log holds at most two files.
    s.file.Append(line);
}

// Has to run before another line is emitted, since its text speaks of "the line above".
void FlushRepeats(LogState& s) {
    if (s.repeats == 0) return;
    Emit(s, "(the line above came " + std::to_string(s.repeats) + " more time" + (s.repeats == 1 ? "" : "s") +
                ")");
    s.repeats = 0;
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

std::string Debug::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t n = c >= 0x80 ? PrintableSequence(text, i) : 0; n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only one byte is escaped before scanning resumes, so valid text right after a stray
            // byte is kept.
            AppendEscaped(out, c);
            ++i;
        }
    }
    return out;
}

void Debug::Write(LogLevel level, const std::string& text) {
    const std::string shown = Escape(text);
    // The prefix is part of the comparison below, so the same text at another level is not a
    // repeat.
    const std::string line = Prefix(level) + shown;
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Lines A, A, A, B come out as A, "(the line above came 2 more times)", B. The count is
    // written only when a different line or a change of file or a Reset flushes it. With no sink
    // on, nothing was shown, so nothing is counted.
    if (line == s.last && (s.echo || s.file.isOpen())) {
        ++s.repeats;
    } else {
        FlushRepeats(s);
        Emit(s, line);
        s.last = line;
    }
    // Captures get repeats too, without the prefix. The lock is still held, so a capture being
    // destroyed on another thread waits until this loop is done.
    for (LogCapture* c : s.captures) c->Add(level, shown);
}

void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The pending count belongs to the old file, so it is written before the close. Clearing last
    // then makes the new file's first line appear in full, even if it equals the one before.
    FlushRepeats(s);
    s.last.clear();
    s.file.Close();
    if (!path.empty()) s.file.Open(path, s.limit);
}

void Debug::SetLogFileLimit(size_t bytes) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Kept for files opened later; the call below applies it to the current one.
    s.limit = bytes;
    s.file.SetLimit(bytes);
}

void Debug::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.echo = echo;
}

void Debug::Reset() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Flushed before the file and echo change, so the count reaches the sinks that showed the
    // line.
    FlushRepeats(s);
    s.last.clear();
    s.file.Close();
    s.limit = kDefaultLogFileLimit;
    s.echo = EchoByDefault();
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

// Returns a copy made under the lock, so callers can loop over it while other threads go on
// logging.
std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines()) out.push_back(l.text);
    return out;
}

// Matches a whole line's text, as Count does, not a part of it.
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

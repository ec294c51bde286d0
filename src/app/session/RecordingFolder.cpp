/*
 * Names, lists and prunes numbered session files, with the folder itself as the only record of
 * what exists. Every query reads the directory again through List, which takes the numbers from
 * the file names. NextPath, Prune and Newest all rely on List's ascending order.
 */
#include "app/session/RecordingFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefix = "session-";
constexpr const char* kSuffix = ".qvrec";

// The session number of a file name the folder gives, or false for any other name.
bool NumberOf(const std::string& name, uint64_t& number) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    // At least one digit must remain between prefix and suffix; this also keeps the length
    // subtraction below from wrapping.
    if (name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Twelve digits always fit in 64 bits, so stoull cannot throw here.
    if (digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    number = std::stoull(digits);
    return true;
}
}  // namespace

bool RecordingFolder::ParseBudget(const std::string& text, Budget& budget) {
    int sessions = 0;
    unsigned long long mb = 0;
    int used = 0;
    // The %n is not counted in sscanf's result, so success is 2. It tells where reading stopped:
    // "10,20x" gives 5 of 6 characters and is refused.
    if (std::sscanf(text.c_str(), "%d,%llu%n", &sessions, &mb, &used) != 2 ||
        static_cast<size_t>(used) != text.size())
        return false;
    if (sessions < 1 || sessions > 100000 || mb < 1 || mb > (uint64_t{1} << 20)) return false;
    budget.sessions = sessions;
    budget.bytes = static_cast<uint64_t>(mb) << 20;
    return true;
}

std::vector<RecordingFolder::Entry> RecordingFolder::List() const {
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        Entry e;
        std::error_code sizeError;
        if (!NumberOf(it->path().filename().string(), e.number) || !it->is_regular_file(sizeError)) continue;
        e.path = it->path().string();
        e.bytes = it->file_size(sizeError);
        // On failure file_size returns the largest value, which would swamp the total in Prune.
        if (sizeError) e.bytes = 0;
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return entries;
}

std::string RecordingFolder::NextPath(std::string& error) const {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_, ec)) {
        error = "cannot make the folder " + folder_;
        return {};
    }
    const std::vector<Entry> entries = List();
    // One past the highest number, so gaps are not refilled: 3 and 7 give 8.
    const uint64_t next = entries.empty() ? 1 : entries.back().number + 1;
    char name[40];
    std::snprintf(name, sizeof name, "%s%06llu%s", kPrefix, static_cast<unsigned long long>(next), kSuffix);
    return (fs::path(folder_) / name).string();
}

int RecordingFolder::Prune(const Budget& budget, const std::string& live) const {
    std::vector<Entry> entries = List();
    uint64_t total = 0;
    for (const Entry& e : entries) total += e.bytes;
    size_t count = entries.size();
    int removed = 0;
    // Goes oldest first until both limits hold. With a budget of 2 sessions and 20 MB, files of
    // 15, 4 and 3 MB lose only the first, leaving 2 files and 7 MB. The live file counts towards
    // both totals but is skipped, as is a file that cannot be removed, so the folder may stay over
    // budget.
    for (const Entry& e : entries) {
        if (count <= static_cast<size_t>(budget.sessions) && total <= budget.bytes) break;
        if (fs::path(e.path) == fs::path(live)) continue;
        std::error_code ec;
        if (!fs::remove(e.path, ec)) continue;
        --count;
        total -= e.bytes;
        ++removed;
    }
    return removed;
}

std::string RecordingFolder::Newest() const {
    const std::vector<Entry> entries = List();
    return entries.empty() ? std::string() : entries.back().path;
}

/*
 * Counts the events in an analytics log by name and prints a table. Summarize picks the file or
 * files, and ForEachLine cuts them into lines that the `count` callback parses and tallies. The
 * tallies are shared across both files, so a folder's older and current logs come out as one
 * summary. Lines that hold no named event are counted apart and reported on the error stream.
 */
#include "app/tools/AnalyticsTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/android/AnalyticsSdk.h"
#include "platform/json/JsonDocument.h"

namespace {
// Calls `take` with each line of `in` (without its break), holding one chunk and one line at most: a line
// longer than `most` bytes (a damaged file, or one that is no event file at all) is passed on empty, with
// `tooLong` set, and never held whole.
void ForEachLine(std::istream& in, size_t most, const std::function<void(const std::string&, bool)>& take) {
    std::vector<char> chunk(64 * 1024);
    std::string line;
    bool tooLong = false;
    // Blank lines are dropped without a call, so they are not counted as unreadable. An overlong
    // line is still reported, although its text is gone.
    const auto end = [&] {
        if (tooLong || !line.empty()) take(tooLong ? std::string() : line, tooLong);
        line.clear();
        tooLong = false;
    };
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and sets the stream's fail state, yet gcount still
        // gives the bytes it delivered, so they are handled before the loop ends.
        const size_t got = static_cast<size_t>(in.gcount());
        for (size_t at = 0; at < got;) {
            const char* from = chunk.data() + at;
            const char* brk = std::find(from, static_cast<const char*>(chunk.data() + got), '\n');
            const size_t n = static_cast<size_t>(brk - from);
            // With `most` at 10, a line holding 8 bytes that gets 3 more would reach 11 and is
            // dropped. tooLong then stays set, so the rest of that line is skipped until its
            // break.
            if (!tooLong && line.size() + n <= most)
                line.append(from, n);
            else {
                tooLong = true;
                line.clear();
            }
            at += n;
            // If no break was found, `at` equals `got` and the line stays open, to be continued by
            // the next chunk.
            if (at < got) {  // at the break
                end();
                ++at;
            }
        }
    }
    // Delivers a last line that has no break after it.
    end();
}
}  // namespace

int AnalyticsTool::Summarize(const std::string& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    const bool folder = std::filesystem::is_directory(dir, ec);
    const std::string path = folder ? dir + AnalyticsSdk::kFileName : dir;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "quorvel analytics: cannot open " << path << "\n";
        return 1;
    }
    // A folder's older file (the one a full file became) holds the earlier events.
    const std::string older = path + ".1";
    // Only a folder brings in the older file; a log named directly is summarized alone.
    const bool withOlder = folder && std::filesystem::is_regular_file(older, ec);

    // A vector rather than a map, so that kinds are listed in the order they first appear.
    std::vector<std::pair<std::string, int>> counts;
    int events = 0, unreadable = 0;
    const auto count = [&](const std::string& line, bool tooLong) {
        JsonDocument doc;
        // An overlong line is not parsed at all; like one that fails to parse, it becomes an empty
        // node and is rejected below.
        const JsonNode name = !tooLong && doc.Parse(line) ? doc.Root()["name"] : JsonNode();
        if (!name.exists() || name.isObject() || name.Text().empty()) {
            ++unreadable;
            return;
        }
        const std::string text = name.Text();
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == text; });
        if (it == counts.end())
            counts.emplace_back(text, 1);
        else
            ++it->second;
        ++events;
    };
    // The older file goes first, so the order of kinds follows the order of events.
    if (withOlder) {
        std::ifstream earlier(older, std::ios::binary);
        ForEachLine(earlier, AnalyticsSdk::kMaxLineBytes, count);
    }
    ForEachLine(in, AnalyticsSdk::kMaxLineBytes, count);

    // Counts line up two spaces after the longest name: with "start" and "level_end" the width is
    // 9, so "start" is followed by 9 - 5 + 2 = 6 spaces.
    size_t width = 0;
    for (const auto& c : counts) width = std::max(width, c.first.size());
    out << path << (withOlder ? " and its older " + older : std::string()) << ": " << events
        << (events == 1 ? " event" : " events") << " of " << counts.size()
        << (counts.size() == 1 ? " kind" : " kinds") << "\n";
    for (const auto& [name, count] : counts)
        out << "  " << name << std::string(width - name.size() + 2, ' ') << count << "\n";
    // Unreadable lines do not change the result, which is still 0; the note goes to `err` so that
    // the table in `out` stays free of it.
    if (unreadable > 0)
        err << "quorvel analytics: " << unreadable << (unreadable == 1 ? " line is" : " lines are")
            << " not an event and " << (unreadable == 1 ? "was" : "were") << " left out\n";
    return 0;
}

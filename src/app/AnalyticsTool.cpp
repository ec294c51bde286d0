/*
 * Reads a log with one JSON document per line, tallies the lines by their "name" value and prints
 * an aligned table, while complaints go to the separate error stream.
 */
#include "app/AnalyticsTool.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/android/AnalyticsSdk.h"
#include "platform/json/JsonDocument.h"

int AnalyticsTool::Summarize(const std::string& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error_code overload keeps a missing path from throwing; it counts as a file name and
    // fails at the open below.
    const std::string path = std::filesystem::is_directory(dir, ec) ? dir + AnalyticsSdk::kFileName : dir;
    std::ifstream in(path);
    if (!in) {
        err << "quorvel analytics: cannot open " << path << "\n";
        return 1;
    }
    std::vector<std::pair<std::string, int>> counts;
    int events = 0, unreadable = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank lines count neither as events nor as unreadable.
        if (line.empty()) continue;
        JsonDocument doc;
        const JsonNode name = doc.Parse(line) ? doc.Root()["name"] : JsonNode();
        if (!name.exists() || name.isObject() || name.Text().empty()) {
            ++unreadable;
            continue;
        }
        const std::string text = name.Text();
        // A linear search over a vector keeps the kinds in order of first appearance, which a
        // sorted map would lose.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == text; });
        if (it == counts.end())
            counts.emplace_back(text, 1);
        else
            ++it->second;
        ++events;
    }
    size_t width = 0;
    for (const auto& c : counts) width = std::max(width, c.first.size());
    out << path << ": " << events << (events == 1 ? " event" : " events") << " of " << counts.size()
        << (counts.size() == 1 ? " kind" : " kinds") << "\n";
    // With a longest name of 10, a 4-letter name gets 8 spaces, so the counts line up.
    for (const auto& [name, count] : counts)
        out << "  " << name << std::string(width - name.size() + 2, ' ') << count << "\n";
    if (unreadable > 0)
        err << "quorvel analytics: " << unreadable << (unreadable == 1 ? " line is" : " lines are")
            << " not an event and " << (unreadable == 1 ? "was" : "were") << " left out\n";
    return 0;
}

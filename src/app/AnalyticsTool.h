#pragma once
// `quorvel analytics DIR`: what a session recorded, as a count per event in the order the events first
// appeared, without starting the game.

#include <iosfwd>
#include <string>

class AnalyticsTool {
public:
    // `dir` is a data folder or an analytics.jsonl file. Exit statuses: 0 done (lines that are not
    // events are counted and reported to `err`), 1 the file cannot be opened.
    static int Summarize(const std::string& dir, std::ostream& out, std::ostream& err);
};

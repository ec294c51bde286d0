#pragma once
// `quorvel analytics DIR`: what a session recorded, as a count per event in the order the events first
// appeared, without starting the game. The file is read as a stream, a line at a time, and a line past
// the SDK's longest is skipped unread: memory stays small whatever the file holds.

#include <iosfwd>
#include <string>

class AnalyticsTool {
public:
    // `dir` is a data folder (its older file counted first, when there is one) or an analytics.jsonl file.
    // Exit statuses: 0 done (lines that are not events are counted and reported to `err`), 1 the file cannot
    // be opened.
    static int Summarize(const std::string& dir, std::ostream& out, std::ostream& err);
};

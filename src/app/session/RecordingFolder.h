#pragma once
// The data folder's recordings/: one file a session, named in the order the sessions began
// ("session-000042.qvrec"), kept to a budget of sessions and bytes with the oldest going first. The file
// of the session that plays is never removed.

#include <cstdint>
#include <string>
#include <vector>

class RecordingFolder {
public:
    struct Budget {
        int sessions = 10;
        uint64_t bytes = uint64_t{20} << 20;
    };
    // "SESSIONS,MB", for example "10,20"; false when the text is not that (at least 1 session, 1 MB).
    static bool ParseBudget(const std::string& text, Budget& budget);

    explicit RecordingFolder(std::string folder) : folder_(std::move(folder)) {}

    struct Entry {
        uint64_t number = 0;
        std::string path;
        uint64_t bytes = 0;
    };
    // The recordings there, oldest first.
    std::vector<Entry> List() const;
    // Makes the folder if it is missing and names the next session's file; empty with a reason when the
    // folder cannot be made.
    std::string NextPath(std::string& error) const;
    // Removes the oldest recordings until the folder keeps to `budget`, never `live`; how many went.
    int Prune(const Budget& budget, const std::string& live) const;
    // The newest recording's path, or empty.
    std::string Newest() const;

private:
    std::string folder_;
};

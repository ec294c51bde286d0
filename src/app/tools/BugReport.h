#pragma once
// `quorvel bug-report DIR OUT`: one archive (tar.gz) of what a developer needs to see a player's session
// again: the newest recording, the log and its older file, the saves, the configuration cache, the
// notification store and the build identity. `quorvel --replay OUT` takes the recording out of it.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class BugReport {
public:
    // The status: 0, or 2 with one line on `err` when DIR holds no recording or OUT cannot be written.
    static int Write(const std::string& dataDir, const std::string& out, std::ostream& report,
                     std::ostream& err);
    // Whether the file at `path` is an archive (gzip's magic) rather than a recording.
    static bool IsArchive(const std::string& path);
    // The recording an archive holds; empty with a reason when it holds none or cannot be read.
    static std::optional<std::vector<uint8_t>> Recording(const std::string& path, std::string& error);

    // The name the recording has inside the archive.
    static constexpr const char* kRecordingName = "recording.qvrec";
};

#pragma once
// Writes data-folder files on one background thread, so a save costs the caller only handing over
// its bytes. Every write is DataFolder's atomic replace (temporary file, fsync, rename, fsync of the
// folder): a crash leaves the old file or the new one. Of the bytes posted for one file only the
// newest are written; older ones still waiting are dropped. Files are written in the order they were
// first posted. DataFolder's reads, checks, deletes and direct writes of a file wait for its pending
// write first, so the folder always looks as if every write had already happened.
// Thread-safe; a forked child starts with no pending writes and a writer of its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SaveWriter {
public:
    // Runs on the writer thread once the write has succeeded or failed.
    using Done = std::function<void(bool ok)>;

    // `path` is the file's full path (DataFolder::PathOf), fixed now: a later change of data folder
    // does not move a pending write.
    static void Post(const std::string& path, std::vector<uint8_t> bytes, Done done = {});
    // Returns once no write is waiting or under way.
    static void Wait();
    // Returns once the file at `path` has no write waiting or under way.
    static void WaitFor(const std::string& path);
    // Writes finished (done or failed) since the process started, for measurements.
    static long writesFinished();
};

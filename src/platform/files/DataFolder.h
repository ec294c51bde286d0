#pragma once
// The private persistent data folder. Names are the game's ("/Quorvel.dat"): a leading slash joins them
// to the folder. Every rewrite goes to a temporary file in the same folder, is flushed and renamed over
// the old file, so a crash leaves either the old file or the new one, never a half-written one.
// Saves may be handed to SaveWriter to be written in the background: every call here on a file waits
// for that file's pending write first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DataFolder {
public:
    // No file of ours comes near this; a larger one is damaged and is refused before anything is read.
    static constexpr size_t kMaxReadBytes = 8u << 20;

    // $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel; created if missing.
    static std::string DefaultPath();
    static void SetPath(const std::string& path);
    static const std::string& path();
    static std::string PathOf(const std::string& name);

    // Empty when the folder exists (it is created if missing) and a file can be written into it;
    // otherwise the one-line reason it cannot hold the game's files.
    static std::string CheckWritable();
    // Takes an exclusive lock on the folder (its file "quorvel.lock") for the rest of the process, or until
    // a lock on another folder replaces it: two games on one folder would each overwrite the other's
    // saves. Empty when the lock is held; otherwise the one-line reason (another process holds it).
    static std::string LockForSession();
    // Gives the lock up (tests; the process's end does it by itself).
    static void Unlock();

    // Removes the temporary files that writes of processes no longer running left behind (a kill
    // between write and rename); a live process's are kept. Returns how many went.
    static int SweepStaleTemporaryFiles();

    // Something at the file's name that is no file (a folder, a device) takes every write to that name
    // down with it: it is renamed to name + ".damaged" (or ".damaged-2", ...), out of the way. Returns the
    // new path, or empty when there was nothing to move or it could not be moved (`error` says why).
    static std::string MoveAsideIfNotAFile(const std::string& name, std::string* error = nullptr);

    static bool Exists(const std::string& name);
    static bool Delete(const std::string& name);
    // The whole file, or nothing (and the reason in `error`) when it is missing, not a regular file,
    // unreadable or larger than `maxBytes`.
    static std::optional<std::vector<uint8_t>> Read(const std::string& name, std::string* error = nullptr,
                                                    size_t maxBytes = kMaxReadBytes);
    // False (and the old file untouched) on any failure.
    static bool WriteAtomic(const std::string& name, const std::vector<uint8_t>& bytes);
    static bool WriteAtomic(const std::string& name, const std::string& text);
    // The same replace at a full path, at once: for SaveWriter's own thread and files outside the folder
    // (a recording).
    static bool WriteAtomicToPath(const std::string& path, const std::vector<uint8_t>& bytes);

    // Storage that refuses every write and delete, as a read-only or full medium does; permissions cannot
    // stand in for it where tests run as root.
    static void SimulateReadOnly(bool readOnly);
};

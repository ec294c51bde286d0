#pragma once
// The private persistent data folder. Names are the game's ("/Quorvel.dat"): a leading slash joins them
// to the folder. Every rewrite goes to a temporary file in the same folder, is flushed and renamed over
// the old file, so a crash leaves either the old file or the new one, never a half-written one.
// Saves may be handed to SaveWriter to be written in the background: every call here on a file waits
// for that file's pending write first.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DataFolder {
public:
    // $XDG_DATA_HOME/quorvel, else ~/.local/share/quorvel; created if missing.
    static std::string DefaultPath();
    static void SetPath(const std::string& path);
    static const std::string& path();
    static std::string PathOf(const std::string& name);

    static bool Exists(const std::string& name);
    static bool Delete(const std::string& name);
    static std::optional<std::vector<uint8_t>> Read(const std::string& name);
    // False (and the old file untouched) on any failure.
    static bool WriteAtomic(const std::string& name, const std::vector<uint8_t>& bytes);
    static bool WriteAtomic(const std::string& name, const std::string& text);
    // The same replace at a full path, at once: for SaveWriter's own thread and files outside the folder
    // (a recording).
    static bool WriteAtomicToPath(const std::string& path, const std::vector<uint8_t>& bytes);
};

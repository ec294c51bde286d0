#pragma once
// The private persistent data folder. Names are the game's ("/Quorvel.dat"): a leading slash joins them
// to the folder. Every rewrite goes to a temporary file in the same folder, is flushed and renamed over
// the old file, so a crash leaves either the old file or the new one, never a half-written one.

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
    // The same promise for a file anywhere: `path` as it stands, not a name in the data folder.
    static bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
};

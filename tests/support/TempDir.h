#pragma once
// A fresh folder under the system temp dir, removed with its contents when the object dies, and the
// whole of a file read back.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Every byte of the file at `path` (as bytes, or as text with `ReadAll<std::string>`); empty when it cannot
// be read.
template <class Bytes = std::vector<uint8_t>>
Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

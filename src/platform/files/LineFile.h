#pragma once
// A text file that grows by whole lines, for logs and event streams. A line goes in whole or not at all:
// when the disk takes only part of it, that part is cut off again, so the file always ends at a line
// break and the next line never joins a torn one. A torn last line that a crash left is cut at open.
// Past its cap the file becomes the one older file (path + ".1", replacing the one before) and a new
// file starts, so the two never hold much more than twice the cap. Not thread-safe: one writer at a time.

#include <cstddef>
#include <string>
#include <string_view>

class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    // Opens `path` for appending (creating it); false with the reason in `error` when it cannot be.
    bool Open(const std::string& path, size_t limit, std::string* error = nullptr);
    void Close();
    bool isOpen() const { return fd_ >= 0; }
    void SetLimit(size_t limit) { limit_ = limit; }
    // Bytes in the current file.
    size_t size() const { return size_; }

    // `line` without its break. False when it could not be written whole; then nothing of it stays.
    bool Append(std::string_view line);

private:
    void CutTornTail();
    bool Rotate();

    std::string path_;
    int fd_ = -1;
    size_t size_ = 0;
    size_t limit_ = 0;
    bool torn_ = false;
    std::string buffer_;
};

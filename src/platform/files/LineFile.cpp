#include "platform/files/LineFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
int OpenForAppend(const std::string& path, int extraFlags) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | extraFlags, 0644);
}
}  // namespace

LineFile::~LineFile() {
    Close();
}

bool LineFile::Open(const std::string& path, size_t limit, std::string* error) {
    Close();
    path_ = path;
    limit_ = limit;
    fd_ = OpenForAppend(path_, 0);
    if (fd_ < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    // A file already past its cap goes to the older file unread: looking for its last line break could
    // mean reading all of it (a sparse file of gigabytes costs nothing on disk).
    if (size_ > limit_ && !Rotate()) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    CutTornTail();
    return true;
}

void LineFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
    torn_ = false;
}

// Back to just after the last line break (or to nothing); the file is at most its cap here.
void LineFile::CutTornTail() {
    if (size_ == 0) return;
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return;
    char chunk[4096];
    size_t end = size_;
    size_t keep = 0;
    while (end > 0) {
        const size_t from = end > sizeof chunk ? end - sizeof chunk : 0;
        const ssize_t n = ::pread(reader, chunk, end - from, static_cast<off_t>(from));
        if (n <= 0) break;
        const void* found = nullptr;
        for (ssize_t i = n - 1; i >= 0 && !found; --i)
            if (chunk[i] == '\n') found = chunk + i;
        if (found) {
            keep = from + static_cast<size_t>(static_cast<const char*>(found) - chunk) + 1;
            break;
        }
        end = from;
    }
    ::close(reader);
    if (keep < size_ && ::ftruncate(fd_, static_cast<off_t>(keep)) == 0) size_ = keep;
}

bool LineFile::Rotate() {
    ::close(fd_);
    std::rename(path_.c_str(), (path_ + ".1").c_str());
    fd_ = OpenForAppend(path_, O_TRUNC);
    size_ = 0;
    return fd_ >= 0;
}

bool LineFile::Append(std::string_view line) {
    if (fd_ < 0) return false;
    // A torn line that could not be taken back stays in the way of every later one until it goes.
    if (torn_) {
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) return false;
        torn_ = false;
    }
    buffer_.assign(line);
    buffer_ += '\n';
    if (size_ > 0 && size_ + buffer_.size() > limit_ && !Rotate()) return false;
    size_t written = 0;
    while (written < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A full disk took part of the line: take it back, so the file still ends at a line break.
            torn_ = written > 0 && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    size_ += written;
    return true;
}

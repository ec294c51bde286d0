#include "platform/files/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/files/SaveWriter.h"

namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}
std::atomic<unsigned> gTempCounter{0};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

std::string DataFolder::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/quorvel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quorvel";
    return "./quorvel-data";
}

void DataFolder::SetPath(const std::string& path) {
    Folder() = path;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
}

const std::string& DataFolder::path() {
    if (Folder().empty()) SetPath(DefaultPath());
    return Folder();
}

std::string DataFolder::PathOf(const std::string& name) {
    if (!name.empty() && name.front() == '/') return path() + name;
    return path() + "/" + name;
}

bool DataFolder::Exists(const std::string& name) {
    SaveWriter::WaitFor(PathOf(name));
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

bool DataFolder::Delete(const std::string& name) {
    SaveWriter::WaitFor(PathOf(name));
    std::error_code ec;
    return std::filesystem::remove(PathOf(name), ec);
}

std::optional<std::vector<uint8_t>> DataFolder::Read(const std::string& name) {
    SaveWriter::WaitFor(PathOf(name));
    // Plain reads: a read error through istreambuf_iterator throws out of libstdc++ (reading a
    // directory does), and a save that cannot be read must be "no file", never a crash.
    const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

bool DataFolder::WriteAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string target = PathOf(name);
    // A pending background write of this file is older: it must not land on top of this one.
    SaveWriter::WaitFor(target);
    return WriteAtomicToPath(target, bytes);
}

bool DataFolder::WriteAtomicToPath(const std::string& target, const std::vector<uint8_t>& bytes) {
    const std::string temp =
        target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(gTempCounter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(target).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool DataFolder::WriteAtomic(const std::string& name, const std::string& text) {
    return WriteAtomic(name, std::vector<uint8_t>(text.begin(), text.end()));
}

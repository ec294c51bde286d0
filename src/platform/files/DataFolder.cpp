#include "platform/files/DataFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files/SaveWriter.h"

namespace {
std::string& Folder() {
    static std::string folder;
    return folder;
}
std::atomic<unsigned> gTempCounter{0};
std::atomic<bool> gReadOnly{false};

constexpr const char* kTempMark = ".tmp";
constexpr const char* kLockName = "/quorvel.lock";

// The open lock file of the folder this process holds, and that folder.
struct SessionLock {
    int fd = -1;
    std::string folder;
};
SessionLock& HeldLock() {
    static SessionLock lock;
    return lock;
}

// Zero bytes succeed without a write call, so an empty save still produces a file.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part: if it accepts 4 of 10 bytes, the next round starts at the
        // fifth with 6 left.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string TempPathFor(const std::string& target) {
    // The process id separates processes and the counter separates writes within one, so two
    // writers never share a temporary file. TempWriterOf parses this exact shape, so the two must
    // change together.
    return target + kTempMark + std::to_string(::getpid()) + "_" + std::to_string(gTempCounter.fetch_add(1));
}

// The writing process of a name TempPathFor makes (<file>.tmp<pid>_<counter>), or 0 for any other name.
pid_t TempWriterOf(const std::string& name) {
    // The last mark counts, since the file's own name may contain one. In "Quorvel.dat.tmp412_7"
    // the mark is at 11 and the underscore at 18, giving pid "412" and counter "7".
    const size_t mark = name.rfind(kTempMark);
    const size_t under = name.find('_', mark == std::string::npos ? 0 : mark);
    if (mark == std::string::npos || mark == 0 || under == std::string::npos) return 0;
    const std::string pid = name.substr(mark + std::strlen(kTempMark), under - mark - std::strlen(kTempMark));
    const std::string counter = name.substr(under + 1);
    const auto digits = [](const std::string& s, size_t most) {
        return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == std::string::npos;
    };
    // Nine digits always fit a pid_t, so stol cannot throw or overflow here; ten are enough for
    // the largest 32-bit counter.
    return digits(pid, 9) && digits(counter, 10) ? static_cast<pid_t>(std::stol(pid)) : 0;
}

bool ProcessRuns(pid_t pid) {
    // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists but
    // belongs to someone else, so it counts as running.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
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
    // A failure here is not reported; CheckWritable tries again and returns the reason.
    std::filesystem::create_directories(path, ec);
}

const std::string& DataFolder::path() {
    // The default folder is chosen and created on first use, unless SetPath came earlier.
    if (Folder().empty()) SetPath(DefaultPath());
    return Folder();
}

std::string DataFolder::PathOf(const std::string& name) {
    // "/Quorvel.dat" and "Quorvel.dat" give the same path. SaveWriter matches pending writes by
    // that string, so callers should build it here.
    if (!name.empty() && name.front() == '/') return path() + name;
    return path() + "/" + name;
}

std::string DataFolder::CheckWritable() {
    const std::string& folder = path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return folder + " cannot be created" + (ec ? ": " + ec.message() : std::string());
    if (gReadOnly) return folder + " cannot be written: " + std::strerror(EROFS);
    // The probe carries a temporary name, so one left by a kill is swept like any other.
    const std::string probe = TempPathFor(PathOf("/.write-check"));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return folder + " cannot be written: " + std::strerror(errno);
    const uint8_t byte = 0;
    // The byte is synced too, because a full disk may refuse data even where creating a file
    // succeeds.
    const bool ok = WriteAll(fd, &byte, 1) && ::fsync(fd) == 0;
    // Kept now, since close and unlink may overwrite errno before the message is built.
    const int writeErrno = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!ok) return folder + " cannot be written: " + std::strerror(writeErrno);
    return {};
}

std::string DataFolder::LockForSession() {
    SessionLock& held = HeldLock();
    if (held.fd >= 0 && held.folder == path()) return {};
    Unlock();
    const std::string file = PathOf(kLockName);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return path() + " cannot be locked: " + std::strerror(errno);
    // flock, not fcntl: its lock belongs to this open file, so the kernel lets it go with the process
    // however that ends, and a second open in the same process is refused as another process's would be.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) return path() + " is in use by another quorvel; close it first";
        return path() + " cannot be locked: " + std::strerror(why);
    }
    held.fd = fd;
    held.folder = path();
    return {};
}

void DataFolder::Unlock() {
    SessionLock& held = HeldLock();
    if (held.fd >= 0) ::close(held.fd);
    held = SessionLock{};
}

int DataFolder::SweepStaleTemporaryFiles() {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path(), ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = TempWriterOf(it->path().filename().string());
        // The pid test comes first because kill with pid 0 addresses the whole process group. Our
        // own files are skipped, as the writer thread may be using one right now.
        if (pid <= 0 || !it->is_regular_file(ec) || pid == ::getpid() || ProcessRuns(pid)) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

std::string DataFolder::MoveAsideIfNotAFile(const std::string& name, std::string* error) {
    SaveWriter::WaitFor(PathOf(name));
    const std::string from = PathOf(name);
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    // A link to a file is a file to us; one to anything else, or to nothing, is moved like the rest.
    struct stat target {};
    if (S_ISLNK(info.st_mode) && ::stat(from.c_str(), &target) == 0 && S_ISREG(target.st_mode)) return {};
    if (gReadOnly) {
        SetError(error, std::strerror(EROFS));
        return {};
    }
    constexpr int kMostTries = 100;
    for (int n = 1; n <= kMostTries; ++n) {
        const std::string to = from + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        struct stat taken {};
        if (::lstat(to.c_str(), &taken) == 0) continue;
        if (std::rename(from.c_str(), to.c_str()) == 0) return to;
        SetError(error, std::strerror(errno));
        return {};
    }
    SetError(error, "every name it could take is in use");
    return {};
}

bool DataFolder::Exists(const std::string& name) {
    SaveWriter::WaitFor(PathOf(name));
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

bool DataFolder::Delete(const std::string& name) {
    // Without the wait, a pending write could bring the file back just after its removal.
    SaveWriter::WaitFor(PathOf(name));
    if (gReadOnly) return false;
    std::error_code ec;
    // Also false when there was no such file.
    return std::filesystem::remove(PathOf(name), ec);
}

std::optional<std::vector<uint8_t>> DataFolder::Read(const std::string& name, std::string* error,
                                                     size_t maxBytes) {
    SaveWriter::WaitFor(PathOf(name));
    // Plain reads: a read error through istreambuf_iterator throws out of libstdc++ (reading a
    // directory does), and a save that cannot be read must be "no file", never a crash.
    const int fd = ::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    // The open descriptor is examined rather than the path, so the check and the reads concern the
    // same file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        SetError(error, "not a regular file");
        return std::nullopt;
    }
    // The size is checked before anything is reserved: a sparse file of many gigabytes costs nothing on
    // disk and must not cost the memory either.
    const auto tooLarge = [&] {
        ::close(fd);
        SetError(error, "larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    };
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) return tooLarge();
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is taken before close, which may change errno.
            SetError(error, std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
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
    if (gReadOnly) return false;
    // The temporary file sits beside the target because rename cannot cross filesystems.
    const std::string temp = TempPathFor(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // The order matters: close runs first, even after a failed write, so the descriptor is not
    // leaked, and its own error counts as a failure. Rename is reached only when everything before
    // it succeeded, so a partial file never replaces the target.
    if (::close(fd) != 0 || !ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(target).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so failing to open or sync the folder does not turn the
    // result into false.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool DataFolder::WriteAtomic(const std::string& name, const std::string& text) {
    return WriteAtomic(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void DataFolder::SimulateReadOnly(bool readOnly) {
    // Checked inside WriteAtomicToPath, so background writes are refused as well.
    gReadOnly = readOnly;
}

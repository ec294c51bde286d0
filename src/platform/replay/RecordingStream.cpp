#include "platform/replay/RecordingStream.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/replay/RecordingFormat.h"

namespace rf = recording_format;

namespace {
std::atomic<RecordingStream*> gFatalStream{nullptr};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
// How often the writer looks for chunks: a small part of a chunk's second.
constexpr std::chrono::milliseconds kLookEvery{20};
struct sigaction gPrevious[sizeof kFatalSignals / sizeof kFatalSignals[0]];
std::atomic<bool> gHandlersInstalled{false};

// A stack of its own, so that a stack that overflowed can still be written from.
alignas(16) char gAltStack[64 * 1024];

void OnFatalSignal(int sig) {
    // A second fault inside the handler meets the previous action directly.
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) sigaction(sig, &gPrevious[i], nullptr);
    if (RecordingStream* stream = gFatalStream.exchange(nullptr)) stream->WriteInProgress();
    // Raised again, it is delivered as the handler returns, to whatever handled it before (the default:
    // the core dump and the status a crash has; a sanitizer's report).
    raise(sig);
}

size_t PutVarint(uint8_t* out, uint64_t v) {
    size_t n = 0;
    while (v >= 0x80) {
        out[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    out[n++] = static_cast<uint8_t>(v);
    return n;
}

void PutU64(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

std::unique_ptr<RecordingStream> RecordingStream::Create(const std::string& path, std::vector<uint8_t> header,
                                                         std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    std::unique_ptr<RecordingStream> s(new RecordingStream(fd, path));
    s->Push(std::move(header));
    return s;
}

RecordingStream::RecordingStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {
    scratch_.resize(RecordingWriter::kChunkBytes + 1024);
    thread_ = std::thread([this] { Loop(); });
}

RecordingStream::~RecordingStream() {
    RecordingStream* self = this;
    gFatalStream.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    ::close(fd_);
}

void RecordingStream::Push(std::vector<uint8_t> chunk) {
    pending_.fetch_add(1);
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(chunk));
    // No wake-up: on a busy machine the scheduler may give the woken writer the main thread's core in
    // the middle of a frame (milliseconds, measured). The writer looks for chunks often enough by itself.
}

void RecordingStream::Close(std::vector<uint8_t> end) {
    RecordingStream* self = this;
    gFatalStream.compare_exchange_strong(self, nullptr);
    Push(std::move(end));
    wake_.notify_one();
    std::unique_lock lock(mutex_);
    // Written, not flushed to the disk: a power cut now loses only the end, and the file still replays.
    idle_.wait(lock, [this] { return queue_.empty() && pending_.load() == 0; });
}

void RecordingStream::Expose(const RecordingWriter::Open& open) {
    openData_.store(open.data, std::memory_order_relaxed);
    openSize_.store(open.size, std::memory_order_relaxed);
    openFrames_.store(open.frames, std::memory_order_relaxed);
    openRun_.store(open.run, std::memory_order_relaxed);
    openPrevious_.store(open.previous, std::memory_order_relaxed);
    stable_.store(true, std::memory_order_release);
}

void RecordingStream::Hide() {
    stable_.store(false, std::memory_order_release);
}

void RecordingStream::CatchFatalSignals() {
    gFatalStream.store(this);
    if (gHandlersInstalled.exchange(true)) return;
    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &gPrevious[i]);
}

void RecordingStream::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kLookEvery, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            if (stopping_) return;
            continue;
        }
        std::vector<uint8_t> chunk = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        if (!failed_.load()) {
            // A kill leaves what was written in the system's hands; the disk itself, which a power cut
            // reaches, is asked at most once a second (frames back to back close many chunks a second).
            const auto now = std::chrono::steady_clock::now();
            const bool sync = now - lastSync_ >= std::chrono::seconds(1);
            if (sync) lastSync_ = now;
            if (WriteAll(chunk.data(), chunk.size()) && (!sync || ::fdatasync(fd_) == 0)) {
                written_.fetch_add(chunk.size());
            } else if (!failed_.exchange(true)) {
                std::fprintf(stderr,
                             "quorvel: the recording %s cannot be written (%s); the session goes on "
                             "unrecorded\n",
                             path_.c_str(), std::strerror(errno));
            }
        }
        lock.lock();
        pending_.fetch_sub(1);
        if (queue_.empty()) idle_.notify_all();
    }
}

bool RecordingStream::WriteAll(const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void RecordingStream::WriteInProgress() {
    // The chunks handed over go first, if the writer gets them out in a moment; a crash on the writer's
    // own thread would never let them, and the chunk under way then follows a gap the reader stops at.
    for (int i = 0; i < 400 && pending_.load() > 0; ++i) {
        const timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
    if (failed_.load() || !stable_.load(std::memory_order_acquire)) return;
    const uint8_t* data = openData_.load(std::memory_order_relaxed);
    size_t size = openSize_.load(std::memory_order_relaxed);
    uint32_t frames = openFrames_.load(std::memory_order_relaxed);
    const uint32_t run = openRun_.load(std::memory_order_relaxed);
    const uint64_t previous = openPrevious_.load(std::memory_order_relaxed);
    if (!data || size + 12 > scratch_.size()) return;
    uint8_t* body = scratch_.data();
    std::memcpy(body, data, size);
    if (run > 0) {
        body[size++] = rf::kRun;
        size += PutVarint(body + size, run);
        frames += run;
    }
    if (frames == 0) return;
    uint8_t head[24];
    size_t headSize = 0;
    head[headSize++] = rf::kChunk;
    headSize += PutVarint(head + headSize, frames);
    headSize += PutVarint(head + headSize, size);
    uint8_t sum[8];
    PutU64(sum, rf::ChunkChecksum(previous, frames, {body, size}));
    if (WriteAll(head, headSize) && WriteAll(body, size) && WriteAll(sum, sizeof sum)) ::fsync(fd_);
}

#pragma once
// Streams a recording into its file as the session goes: the header at once, then each chunk the
// RecordingWriter closes, written and flushed to the disk by a thread of its own, so the main loop only
// hands chunks over. A crash, a kill or a power cut leaves the file's complete chunks; a fatal signal
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) also writes the chunk under way, with async-signal-safe calls only,
// before the crash goes on. A stream that cannot write (a full disk) stops writing and says so once; the
// session goes on.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/replay/RecordingWriter.h"

class RecordingStream {
public:
    // Creates `path` (it must not exist) and writes `header` into it; empty with a reason otherwise.
    static std::unique_ptr<RecordingStream> Create(const std::string& path, std::vector<uint8_t> header,
                                                   std::string& error);
    // Writes what is handed over and waits for it, without an end: the file stays a session cut short.
    ~RecordingStream();
    RecordingStream(const RecordingStream&) = delete;
    RecordingStream& operator=(const RecordingStream&) = delete;

    // A closed chunk, to append.
    void Push(std::vector<uint8_t> chunk);
    // The end record, after every chunk; returns once it is written.
    void Close(std::vector<uint8_t> end);
    // Main thread: the chunk under way, for a fatal signal to write; Hide() while the writer changes it.
    void Expose(const RecordingWriter::Open& open);
    void Hide();
    // The stream is the one a fatal signal writes (one at a time); the handlers stay for the process.
    void CatchFatalSignals();
    // A write failed; nothing after it was written.
    bool failed() const { return failed_.load(); }
    const std::string& path() const { return path_; }
    // Bytes on the disk so far.
    uint64_t written() const { return written_.load(); }

    // Run from a fatal-signal handler: the chunk under way, framed and summed in place.
    void WriteInProgress();

private:
    RecordingStream(int fd, std::string path);
    void Loop();
    bool WriteAll(const uint8_t* data, size_t size);

    int fd_;
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::vector<uint8_t>> queue_;
    bool stopping_ = false;
    // Chunks handed over and not yet on the disk; a fatal signal waits a moment for them.
    std::atomic<int> pending_{0};
    std::atomic<bool> failed_{false};
    std::atomic<uint64_t> written_{0};
    // The chunk under way as the main thread last left it; `stable_` false while it changes.
    std::atomic<bool> stable_{false};
    std::atomic<const uint8_t*> openData_{nullptr};
    std::atomic<size_t> openSize_{0};
    std::atomic<uint32_t> openFrames_{0};
    std::atomic<uint32_t> openRun_{0};
    std::atomic<uint64_t> openPrevious_{0};
    // Room for a copy of the chunk under way and its run, made before any signal comes.
    std::vector<uint8_t> scratch_;
    std::chrono::steady_clock::time_point lastSync_{};
    std::thread thread_;
};

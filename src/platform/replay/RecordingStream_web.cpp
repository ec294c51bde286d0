#include "platform/replay/RecordingStream.h"

// A page keeps no session recordings: a closed tab gives no moment to write the chunk under way, and the
// browser's storage is the player's to keep small.
std::unique_ptr<RecordingStream> RecordingStream::Create(const std::string&, std::vector<uint8_t>,
                                                         std::string& error) {
    error = "the web build keeps no session recordings";
    return nullptr;
}

RecordingStream::RecordingStream(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

RecordingStream::~RecordingStream() {
    stopping_ = fd_ >= 0;
}

void RecordingStream::Push(std::vector<uint8_t>) {}

void RecordingStream::Close(std::vector<uint8_t>) {}

void RecordingStream::Expose(const RecordingWriter::Open&) {}

void RecordingStream::Hide() {}

void RecordingStream::CatchFatalSignals() {}

void RecordingStream::Loop() {}

bool RecordingStream::WriteAll(const uint8_t*, size_t) {
    return false;
}

void RecordingStream::WriteInProgress() {}

/*
 * Passes live frames through the session tape and appends what the tape captured to the writer,
 * one frame late. End holds the new frame as pending and appends the one before it, so a
 * checkpoint can still be put on whichever frame turns out to be last. Here, and through it Write
 * and CloseStream, completes that pending frame before taking a mark. Once full_ is set, Begin
 * returns the live frame untouched and End does nothing.
 */
#include "app/session/SessionRecorder.h"

#include <cstdio>

#include "app/session/GameStateHash.h"
#include "platform/files/DataFolder.h"
#include "platform/replay/RecordingFormat.h"
#include "platform/time/Time.h"

SessionRecorder::SessionRecorder(const RecordingHeader& header, bool keepChunks)
    : header_(header), keep_(keepChunks), writer_(header, keepChunks), tape_(header) {}

SessionRecorder::~SessionRecorder() = default;

void SessionRecorder::Start() {
    tape_.Install();
}

bool SessionRecorder::StreamTo(const std::string& path, std::string& error) {
    stream_ = RecordingStream::Create(path, writer_.headerBytes(), error);
    if (!stream_) return false;
    // The sink holds a bare pointer to the stream that stream_ owns, so the stream has to stay
    // alive for as long as frames are appended.
    writer_.SetSink([stream = stream_.get()](std::vector<uint8_t> chunk) { stream->Push(std::move(chunk)); });
    stream_->Expose(writer_.InProgress());
    stream_->CatchFatalSignals();
    return true;
}

void SessionRecorder::CloseStream(Engine& engine) {
    if (!stream_) return;
    // Here comes first so that the last frame is in the writer with its checkpoint; the chunk is
    // then hidden before End finishes it.
    Here(engine);
    stream_->Hide();
    stream_->Close(writer_.End());
}

SessionTape::Frame SessionRecorder::Begin(SessionTape::Frame live) {
    if (full_) return live;
    return tape_.BeginFrame(live);
}

bool SessionRecorder::End(Engine& engine) {
    if (full_ || !tape_.inFrame()) return true;
    Flush();
    pendingFrame_ = tape_.EndFrame();
    pending_ = true;
    const uint32_t every = header_.checkpointEvery;
    // With checkpointEvery at 30, frames 30, 60, 90 and so on get a checkpoint. Zero turns these
    // off and is tested first, which also keeps the modulo from dividing by zero.
    if (every > 0 && tape_.frame() % every == 0) Checkpoint(engine);
    // Past the format's limit (some nine hours) the session goes on unrecorded.
    if (frames() + 1 >= recording_format::kMaxFrames) {
        // The last frame must be completed here, because End returns early once full_ is set.
        Checkpoint(engine);
        Flush();
        tape_.Uninstall();
        full_ = true;
        std::fprintf(stderr, "quorvel: the recording is full at %u frames; the session goes on unrecorded\n",
                     frames());
    }
    return true;
}

// Hashes the engine as it stands now, so it must run before the next frame changes anything.
// Calling it again for the same frame is harmless: the parts are already filled, so nothing is
// hashed or printed twice.
void SessionRecorder::Checkpoint(Engine& engine) {
    if (!pending_) return;
    if (pendingFrame_.checkpoint.empty()) {
        pendingFrame_.checkpoint = GameStateHash::Parts(engine);
        if (printHashes_) {
            std::printf("frame %u time %.2f hash %s\n", tape_.frame(), Time::timeAsDouble,
                        GameStateHash::Hex(GameStateHash::Combine(pendingFrame_.checkpoint)).c_str());
            std::fflush(stdout);
        }
    }
    lastHash_ = GameStateHash::Combine(pendingFrame_.checkpoint);
}

void SessionRecorder::Flush() {
    if (!pending_) return;
    // A fatal signal meanwhile finds no chunk to write rather than one half changed.
    if (stream_) stream_->Hide();
    writer_.Append(pendingFrame_);
    if (stream_) stream_->Expose(writer_.InProgress());
    pending_ = false;
}

RecordingWriter::Mark SessionRecorder::Here(Engine& engine) {
    Checkpoint(engine);
    Flush();
    return writer_.Here();
}

bool SessionRecorder::Write(Engine& engine, const std::string& path, std::string& error) {
    const RecordingWriter::Mark mark = Here(engine);
    return WriteFile(path, writer_.Finished(mark), error);
}

bool SessionRecorder::WriteFile(const std::string& path, const std::vector<uint8_t>& bytes,
                                std::string& error) {
    if (DataFolder::WriteAtomicToPath(path, bytes)) return true;
    error = "cannot write " + path;
    return false;
}

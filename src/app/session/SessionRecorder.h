#pragma once
// Records the session as it runs: the header as the session starts, then every frame through the session
// tape, with a state hash checkpoint every few frames and on the last. Streaming, the chunks go to the
// session's file in recordings/ as they close; with chunks kept (--record FILE, --record-failures), the
// recording also stays in memory for a finished copy when the session ends.

#include <cstdint>
#include <memory>
#include <string>

#include "app/session/FrameFeed.h"
#include "platform/replay/RecordingStream.h"
#include "platform/replay/RecordingWriter.h"
#include "platform/replay/SessionTape.h"

class SessionRecorder : public FrameFeed {
public:
    static constexpr uint32_t kDefaultCheckpointEvery = 30;

    // Call when the session's data folder, seed, language and clock are set, before the first scene loads.
    SessionRecorder(const RecordingHeader& header, bool keepChunks = true);
    ~SessionRecorder() override;

    void Start();
    // Streams every chunk into `path`, a new file, from now on; false with a reason when it cannot be made.
    bool StreamTo(const std::string& path, std::string& error);
    // Prints "frame F time T hash H" at every checkpoint, as a replay with --hash-every does.
    void PrintHashes(bool print) { printHashes_ = print; }
    // Ends the streamed file with the frame that just ended (with its checkpoint) and its end record.
    void CloseStream(Engine& engine);
    const RecordingStream* stream() const { return stream_.get(); }
    SessionTape::Frame Begin(SessionTape::Frame live) override;
    bool End(Engine& engine) override;
    bool exhausted() const override { return false; }

    // The recording up to the frame that just ended, with a checkpoint on that frame.
    RecordingWriter::Mark Here(Engine& engine);
    std::vector<uint8_t> Finished(RecordingWriter::Mark mark) const { return writer_.Finished(mark); }
    bool keepsChunks() const { return keep_; }
    uint32_t chunksClosed() const { return writer_.chunksClosed(); }
    // The state hash of the frame that just ended, as its checkpoint holds it.
    uint64_t lastHash() const { return lastHash_; }
    uint32_t frames() const { return writer_.frameCount() + (pending_ ? 1u : 0u); }

    // Writes the whole recording to `path` (through a temporary file and a rename); false with a reason.
    bool Write(Engine& engine, const std::string& path, std::string& error);

    // Writes `bytes` to `path` so that a reader never sees half a file.
    static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

private:
    void Checkpoint(Engine& engine);
    void Flush();

    RecordingHeader header_;
    bool keep_;
    RecordingWriter writer_;
    std::unique_ptr<RecordingStream> stream_;
    bool printHashes_ = false;
    SessionTape tape_;
    // The frame that ended last waits here, so that the last one of the session gets a checkpoint.
    RecordedFrame pendingFrame_;
    bool pending_ = false;
    bool full_ = false;
    uint64_t lastHash_ = 0;
};

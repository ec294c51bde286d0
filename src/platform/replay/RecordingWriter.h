#pragma once
// Writes a recording in the file format (RecordingFormat.h), frame by frame as a session goes, or a whole
// Recording at once. Frames gather into a chunk that closes after about a second of them; each closed
// chunk goes to the sink, if there is one, framed as the file holds it, and stays in memory when the
// writer keeps its chunks, for a finished copy later. A session of an hour at 60 frames a second takes a
// few hundred kilobytes when little happens in it.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/replay/ByteWriter.h"
#include "platform/replay/Recording.h"

class RecordingWriter {
public:
    // A chunk closes once its frames reach a second of frame time, or sooner when it grows large or its
    // frames take no time at all.
    static constexpr double kChunkSeconds = 1.0;
    static constexpr uint32_t kChunkFrames = 240;
    static constexpr size_t kChunkBytes = size_t{48} << 10;

    explicit RecordingWriter(const RecordingHeader& header, bool keepChunks = true);

    // The file's beginning: magic, version, header and its checksum.
    const std::vector<uint8_t>& headerBytes() const { return header_; }
    using Sink = std::function<void(std::vector<uint8_t> chunk)>;
    void SetSink(Sink sink) { sink_ = std::move(sink); }

    void Append(const RecordedFrame& frame);
    uint32_t frameCount() const { return frames_; }
    uint32_t chunksClosed() const { return chunks_; }

    // A point of the recording to finish at later: the frames so far. Closes the chunk under way.
    struct Mark {
        size_t bytes = 0;
        uint32_t frames = 0;
        uint64_t checksum = 0;
    };
    Mark Here();
    // The file of every frame up to `mark` (or all of them), with its end. Only with kept chunks.
    std::vector<uint8_t> Finished(Mark mark) const;
    std::vector<uint8_t> Finished();
    // The end record after every chunk closed so far.
    std::vector<uint8_t> End() const { return EndAt(frames_, checksum_); }

    // The chunk under way as it would close now, for a fatal-signal handler: the records so far (the
    // frames of a run yet to be written are `run`), chained to `previous`.
    struct Open {
        const uint8_t* data = nullptr;
        size_t size = 0;
        uint32_t frames = 0;
        uint32_t run = 0;
        uint64_t previous = 0;
    };
    Open InProgress() const;

    static std::vector<uint8_t> Encode(const Recording& recording);

private:
    void FlushRun();
    void CloseChunk();
    static std::vector<uint8_t> EndAt(uint32_t frames, uint64_t checksum);

    std::vector<uint8_t> header_;
    ByteWriter body_;
    std::vector<uint8_t> kept_;
    bool keep_;
    Sink sink_;
    size_t parts_ = 0;
    uint32_t frames_ = 0;
    uint32_t chunkFrames_ = 0;
    uint32_t chunks_ = 0;
    double chunkSeconds_ = 0;
    uint64_t checksum_ = 0;
    uint32_t run_ = 0;
    float lastDelta_;
    int64_t expectedClock_;
    glm::ivec2 lastScreen_;
};

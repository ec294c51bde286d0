#pragma once
// Writes a recording in the file format (RecordingFormat.h), frame by frame as a session goes, or a whole
// Recording at once. The bytes stay in memory until the caller takes a finished copy; a session of an
// hour at 60 frames a second takes a few hundred kilobytes when little happens in it.

#include <cstdint>
#include <vector>

#include "platform/replay/ByteWriter.h"
#include "platform/replay/Recording.h"

class RecordingWriter {
public:
    explicit RecordingWriter(const RecordingHeader& header);

    void Append(const RecordedFrame& frame);
    uint32_t frameCount() const { return frames_; }

    // A point of the recording to finish at later: the frames so far.
    struct Mark {
        size_t bytes = 0;
        uint32_t frames = 0;
    };
    Mark Here();
    // The file of every frame up to `mark` (or all of them), with its end and checksum.
    std::vector<uint8_t> Finished(Mark mark) const;
    std::vector<uint8_t> Finished();

    static std::vector<uint8_t> Encode(const Recording& recording);

private:
    void FlushRun();
    ByteWriter out_;
    size_t parts_ = 0;
    uint32_t frames_ = 0;
    uint32_t run_ = 0;
    float lastDelta_;
    int64_t expectedClock_;
    glm::ivec2 lastScreen_;
};

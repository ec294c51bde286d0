#pragma once
// Reads a recording file. Any byte string gives either a recording or a one-line reason: a file of
// another kind, another format version, one with a field out of range or a chunk whose checksum does not
// match. A file that stops without its end (the session was killed) gives the frames of its complete
// chunks. The reader checks the whole file once and keeps only its bytes: frames are decoded again as
// they are asked for, so its memory is the file's size and a little more, however many frames a run of
// them announces. Nothing is allocated past the limits of RecordingFormat.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/replay/Recording.h"

class RecordingDecoder;

class RecordingReader : public FrameSource {
public:
    static std::unique_ptr<RecordingReader> Open(std::vector<uint8_t> bytes, std::string& error);
    // The file at `path`, refused in one line when it is past the format's size or the memory there is.
    static std::unique_ptr<RecordingReader> OpenFile(const std::string& path, std::string& error);
    // Every frame at once, for tests and tools that look at a small recording whole.
    static std::optional<Recording> Read(std::span<const uint8_t> bytes, std::string& error);
    ~RecordingReader() override;

    const RecordingHeader& header() const { return header_; }
    uint64_t frameCount() const override { return frames_; }
    // The file ends with its end record: the session closed it.
    bool closed() const { return closed_; }
    size_t fileBytes() const { return bytes_.size(); }
    // The screen of its first frame (the header's when it has none).
    glm::ivec2 firstScreen() const { return firstScreen_; }
    bool Next(RecordedFrame& frame) override;

    // Whether a name from a file is one the data folder may hold: "/" and a plain file name.
    static bool SafeFileName(const std::string& name);
    // A text from a file as a message may show it: printable ASCII, anything else as \xNN, at most
    // 80 characters, so that a file cannot break a line or steer a terminal.
    static std::string Printable(const std::string& text);

private:
    RecordingReader() = default;

    std::vector<uint8_t> bytes_;
    RecordingHeader header_;
    uint64_t frames_ = 0;
    bool closed_ = false;
    glm::ivec2 firstScreen_{};
    std::unique_ptr<RecordingDecoder> cursor_;
};

#pragma once
// A recorded session: everything the game took from outside itself, at its start (the header) and frame
// by frame, so that a replay can give the game the same again. RecordingWriter and RecordingReader turn
// it into the file format and back; SessionTape fills it while recording and feeds it while replaying.

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/Input.h"
#include "platform/replay/OutsideEvent.h"

struct RecordedFrame {
    // The unscaled frame time the runner gave the engine.
    float deltaTime = 1.0f / 60.0f;
    // The device's wall clock (UTC ticks) as the game read it throughout the frame.
    int64_t clockTicks = 0;
    // The screen in pixels, as input and the cameras had it during the frame.
    glm::ivec2 screen{1080, 1920};
    // Applied at the start of the frame, in order.
    std::vector<InputEvent> inputs;
    std::vector<OutsideEvent> outside;
    // The state hash's parts after the frame, on the frames a checkpoint was taken.
    std::vector<uint64_t> checkpoint;
};

struct EmbeddedFile {
    // The data folder's name for it: "/Quorvel.dat".
    std::string name;
    std::vector<uint8_t> bytes;
};

struct RecordingHeader {
    // The build that recorded; a replay refuses a recording of another build.
    std::string build;
    // A digest of the authored data the build read (assets/).
    std::string content;
    uint64_t seed = 0;
    // The device's language as the game asked for it: "en", "zh-Hans", "zh-Hant", "zh" or "other".
    std::string systemLanguage;
    // The device clock at the start (UTC ticks) and the zone it kept for the session.
    int64_t clockTicks = 0;
    int64_t zoneOffsetTicks = 0;
    glm::ivec2 screen{1080, 1920};
    // The options of the command line that change play, by their names without dashes.
    std::vector<std::pair<std::string, std::string>> options;
    // The data folder as the session found it.
    std::vector<EmbeddedFile> files;
    // The names of the state hash's parts, in the order checkpoints list them.
    std::vector<std::string> hashParts;
    // Frames between checkpoints.
    uint32_t checkpointEvery = 0;

    // The option's value; empty when it was not given.
    std::string Option(const std::string& name) const {
        for (const auto& [key, value] : options)
            if (key == name) return value;
        return {};
    }
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
};

// Frames handed over one at a time, in order: a recording file decoded as it is replayed.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual uint64_t frameCount() const = 0;
    // The next frame into `frame`; false after the last.
    virtual bool Next(RecordedFrame& frame) = 0;
};

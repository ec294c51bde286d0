#pragma once
// The seam between the game and the world outside it, for recording a session and replaying it.
//
// With no tape installed every source works live, as it always has. A recording tape keeps, frame by
// frame, the frame time, the device clock's reading, the screen size, the input events and the outside
// events (results other threads hand the main loop) and hands each frame over as it ends. A replaying tape
// gives the same back at the same frames instead, and the live sources stay quiet: input from the
// window is dropped, an HTTP request is not sent and its recorded answer arrives in its place.
//
// An outside event comes in one of three ways. A source that stays quiet in a replay (HTTP) says who
// takes its answer (Expect), and the recorded answer is delivered in its place. A source that runs in a
// replay too, deterministically (an SDK stepped with the frames), posts its events as always, and the tape
// checks that each one comes where the recording has it. A flag another thread raises (OutsideFlag) is
// kept at the frame the game took it up, and a replay's take finds it there instead of the live one. Every
// recorded event of a frame must be used in that frame, or the replay has left its recording.
//
// The device clock is held still through each frame (DeviceClock::Pin), so every read of the date in a
// frame sees one reading, the one recorded. The zone offset is held for the whole session.
//
// Main thread only. One tape is installed at a time; it uninstalls itself when it goes.

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/replay/OutsideEvent.h"
#include "platform/replay/Recording.h"

class SessionTape {
public:
    // Recording a session whose header says where the clock and zone start.
    explicit SessionTape(const RecordingHeader& header);
    // Replaying `recording`, which must outlive the tape.
    explicit SessionTape(const Recording& recording);
    // Replaying the frames of `frames` in order, as the header says they start; both must outlive the tape.
    SessionTape(const RecordingHeader& header, FrameSource& frames);
    ~SessionTape();
    SessionTape(const SessionTape&) = delete;
    SessionTape& operator=(const SessionTape&) = delete;

    static SessionTape* Current();
    // Holds the device clock at the header's start and its zone, and makes this the tape the sources use.
    void Install();
    void Uninstall();
    bool replaying() const { return source_ != nullptr; }
    bool inFrame() const { return inFrame_; }

    struct Frame {
        float deltaTime = 1.0f / 60.0f;
        glm::ivec2 screen{1080, 1920};
    };
    // Before the engine's frame. Recording: holds the device clock at its present reading for the frame,
    // keeps `live` and returns it. Replaying: the next recorded frame's values (`live` is ignored), with
    // the device clock held at the recorded reading.
    Frame BeginFrame(Frame live);
    // After the engine's frame. Recording: the frame as recorded (its checkpoint is the caller's to add).
    RecordedFrame EndFrame();
    // The frame being played, from 1; 0 before the first.
    uint32_t frame() const { return frame_; }
    // Replaying: every recorded frame has begun.
    bool finished() const;
    // Replaying: the checkpoint recorded for the current frame; empty on frames without one.
    const std::vector<uint64_t>& recordedCheckpoint() const;
    const RecordedFrame* recordedFrame() const;

    // Called by Input as a frame starts, with the events queued for it: recording keeps them, replaying
    // puts the recorded ones in their place.
    void TakeInput(std::vector<InputEvent>& events);

    // The ticket of the channel's next request, so that an answer finds its request in a replay.
    uint32_t NextTicket(const std::string& channel);
    // The main-thread queue reports each outside event posted live as it runs it: recording keeps it,
    // replaying checks it against the recording.
    void Heard(const OutsideEvent& event);
    // Replaying: a source that stays quiet says who takes the recorded answer to its request.
    using Receiver = std::function<void(const std::string& payload)>;
    void Expect(const std::string& channel, uint32_t ticket, Receiver receiver);
    // Replaying: the main-thread queue takes this frame's recorded outside events, each bound to its
    // receiver, to run them at their recorded positions among its work.
    struct Delivery {
        uint32_t position = 0;
        std::function<void()> run;
    };
    std::vector<Delivery> TakeDeliveries();

    // A flag another thread raised (platform/thread/OutsideFlag.h), as the main loop takes it up with its
    // live state `raised`. Recording: keeps a raised flag as an outside event of the frame and returns
    // `raised`. Replaying: whether the recording has the flag raised in this frame; `raised` is ignored.
    bool TakeFlag(const std::string& channel, bool raised);

    // Replaying: the first way the game left the recording (an outside event the recording does not have,
    // or one of the recording's that did not come), or empty. The replay stops there.
    const std::string& problem() const { return problem_; }

private:
    void Problem(std::string what);
    static std::string Describe(const OutsideEvent& event);

    std::unique_ptr<FrameSource> owned_;
    FrameSource* source_ = nullptr;
    uint64_t frameCount_ = 0;
    // The frame being replayed.
    RecordedFrame replayed_;
    int64_t startClock_ = 0;
    int64_t zoneOffset_ = 0;
    uint32_t frame_ = 0;
    bool inFrame_ = false;
    RecordedFrame current_;
    std::vector<std::pair<std::string, uint32_t>> tickets_;
    struct Expected {
        std::string channel;
        uint32_t ticket;
        Receiver receiver;
    };
    std::vector<Expected> expected_;
    // Which of the current recorded frame's outside events have been delivered or heard.
    std::vector<bool> used_;
    std::string problem_;
};

/*
 * Plays two roles behind one interface: without a frame source it gathers each frame's inputs and
 * outside events into a record, and with one it feeds recorded frames back and checks the game
 * against them. The installed tape is found through one global pointer, and installing it also
 * pins the device clock. BeginFrame opens a frame, the input, flag and event calls work inside it,
 * and EndFrame closes it. In a replay these calls share one mark per recorded outside event; a
 * mark still unset at EndFrame, or an event that matches none, becomes the problem text.
 */
#include "platform/replay/SessionTape.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/replay/RecordingReader.h"
#include "platform/time/DeviceClock.h"

namespace {
std::atomic<SessionTape*> gCurrent{nullptr};
// Lets recordedCheckpoint return a reference even when there is no frame to take one from.
const std::vector<uint64_t> kNoCheckpoint;

// Walks a recording's frames by reference, so an in-memory recording replays through the same
// interface as a streamed one.
class HeldFrames : public FrameSource {
public:
    explicit HeldFrames(const std::vector<RecordedFrame>& frames) : frames_(frames) {}
    uint64_t frameCount() const override { return frames_.size(); }
    bool Next(RecordedFrame& frame) override {
        if (next_ >= frames_.size()) return false;
        frame = frames_[next_++];
        return true;
    }

private:
    const std::vector<RecordedFrame>& frames_;
    size_t next_ = 0;
};
}  // namespace

SessionTape::SessionTape(const RecordingHeader& header)
    : startClock_(header.clockTicks), zoneOffset_(header.zoneOffsetTicks) {}

// `owned_` is declared before `source_`, so it is already built when its pointer is taken here.
SessionTape::SessionTape(const Recording& recording)
    : owned_(std::make_unique<HeldFrames>(recording.frames)),
      source_(owned_.get()),
      frameCount_(recording.frames.size()),
      startClock_(recording.header.clockTicks),
      zoneOffset_(recording.header.zoneOffsetTicks) {}

SessionTape::SessionTape(const RecordingHeader& header, FrameSource& frames)
    : source_(&frames),
      frameCount_(frames.frameCount()),
      startClock_(header.clockTicks),
      zoneOffset_(header.zoneOffsetTicks) {}

SessionTape::~SessionTape() {
    Uninstall();
}

SessionTape* SessionTape::Current() {
    return gCurrent.load(std::memory_order_acquire);
}

void SessionTape::Install() {
    assert(!Current() && "Another session tape is installed; uninstall it first");
    DeviceClock::SetLocalOffset(TimeSpan(zoneOffset_));
    DeviceClock::Pin(DateTime(startClock_, DateTimeKind::Utc));
    gCurrent.store(this, std::memory_order_release);
}

// Only the installed tape clears the pointer and unpins the clock; destroying another tape leaves
// the installed one running. The exchange needs a local copy because it writes the found value
// back on failure.
void SessionTape::Uninstall() {
    SessionTape* self = this;
    if (gCurrent.compare_exchange_strong(self, nullptr)) DeviceClock::Unpin();
}

// Counts frames begun, not ended: with three frames it turns true during the third, and an empty
// recording is finished at once.
bool SessionTape::finished() const {
    return source_ && frame_ >= frameCount_;
}

const RecordedFrame* SessionTape::recordedFrame() const {
    if (!source_ || frame_ == 0 || frame_ > frameCount_) return nullptr;
    return &replayed_;
}

const std::vector<uint64_t>& SessionTape::recordedCheckpoint() const {
    const RecordedFrame* f = recordedFrame();
    return f ? f->checkpoint : kNoCheckpoint;
}

SessionTape::Frame SessionTape::BeginFrame(Frame live) {
    assert(!inFrame_ && "BeginFrame twice without EndFrame");
    if (replaying()) {
        assert(!finished() && "The recording has no more frames; check finished() first");
        if (finished()) return live;
        // The source was checked whole before the replay began; one that fails now has changed under it.
        if (!source_->Next(replayed_)) {
            // `frame_` has not advanced yet, so the frame that failed is the next one.
            Problem("the recording cannot be read at frame " + std::to_string(frame_ + 1));
            // Cutting the count to the frames already played makes finished() true, which ends the
            // replay here.
            frameCount_ = frame_;
            return live;
        }
        ++frame_;
        inFrame_ = true;
        const RecordedFrame& f = replayed_;
        // One mark per outside event of this frame, all unset; Heard, TakeFlag and TakeDeliveries
        // set them and EndFrame looks for those left over.
        used_.assign(f.outside.size(), false);
        DeviceClock::Pin(DateTime(f.clockTicks, DateTimeKind::Utc));
        return {f.deltaTime, f.screen};
    }
    ++frame_;
    inFrame_ = true;
    current_ = RecordedFrame{};
    current_.deltaTime = live.deltaTime;
    current_.screen = live.screen;
    // Sampled once and used for both the record and the pin, so the game sees exactly the recorded
    // reading.
    const DateTime now = DeviceClock::Sample();
    current_.clockTicks = now.Ticks();
    DeviceClock::Pin(now);
    return live;
}

RecordedFrame SessionTape::EndFrame() {
    if (inFrame_ && replaying()) {
        const RecordedFrame& f = replayed_;
        for (size_t i = 0; i < f.outside.size(); ++i)
            if (!used_[i])
                Problem("the recording has " + Describe(f.outside[i]) + " in frame " +
                        std::to_string(frame_) +
                        ", which the replayed game did not get (a request it did not make, or an answer that "
                        "did not come)");
    }
    // A replay has nothing to hand over, and neither does a call with no frame open, such as after
    // a failed read; both get an empty frame.
    if (!inFrame_ || replaying()) {
        inFrame_ = false;
        return {};
    }
    inFrame_ = false;
    return std::move(current_);
}

void SessionTape::TakeInput(std::vector<InputEvent>& events) {
    if (!inFrame_) return;
    if (replaying())
        events = replayed_.inputs;
    else
        current_.inputs = events;
}

// Each channel counts on its own from 0 for the tape's whole life: the first call stores 1 and
// returns 0, the next returns 1.
uint32_t SessionTape::NextTicket(const std::string& channel) {
    for (auto& [name, next] : tickets_)
        if (name == channel) return next++;
    tickets_.emplace_back(channel, 1);
    return 0;
}

void SessionTape::Heard(const OutsideEvent& event) {
    if (!inFrame_) return;
    if (!replaying()) {
        current_.outside.push_back(event);
        return;
    }
    // A source that runs in a replay too must hand over what it handed over when the session was recorded.
    const RecordedFrame& f = replayed_;
    // Skipping marked entries means two equal events need two recorded ones; the second cannot
    // match the first's entry again.
    for (size_t i = 0; i < f.outside.size(); ++i)
        if (!used_[i] && f.outside[i] == event) {
            used_[i] = true;
            return;
        }
    Problem("the replayed game got " + Describe(event) + " in frame " + std::to_string(frame_) +
            ", which the recording does not have there");
}

bool SessionTape::TakeFlag(const std::string& channel, bool raised) {
    // Between frames nothing is recorded, and a replay's game learns nothing the recording does not say.
    if (!inFrame_) return replaying() ? false : raised;
    if (!replaying()) {
        if (raised) current_.outside.push_back({channel, NextTicket(channel), 0, {}});
        return raised;
    }
    const RecordedFrame& f = replayed_;
    // Matches by channel alone and uses up one entry per take, so a flag recorded twice in a frame
    // is found by two takes and a third gets false.
    for (size_t i = 0; i < f.outside.size(); ++i)
        if (!used_[i] && f.outside[i].channel == channel) {
            used_[i] = true;
            return true;
        }
    return false;
}

void SessionTape::Expect(const std::string& channel, uint32_t ticket, Receiver receiver) {
    expected_.push_back({channel, ticket, std::move(receiver)});
}

std::vector<SessionTape::Delivery> SessionTape::TakeDeliveries() {
    std::vector<Delivery> out;
    // Between frames recordedFrame() still gives the last frame begun, so the open-frame check
    // keeps its events from being taken again.
    const RecordedFrame* f = inFrame_ ? recordedFrame() : nullptr;
    if (!f) return out;
    for (size_t i = 0; i < f->outside.size(); ++i) {
        const OutsideEvent& e = f->outside[i];
        auto it = std::find_if(expected_.begin(), expected_.end(), [&](const Expected& x) {
            return x.channel == e.channel && x.ticket == e.ticket;
        });
        // Nobody waits for it: a source that runs in the replay too will hand it over itself.
        if (it == expected_.end()) continue;
        // Moved out before the erase destroys the entry; each expectation is answered once, and
        // unanswered ones wait for later frames.
        Receiver receiver = std::move(it->receiver);
        expected_.erase(it);
        used_[i] = true;
        // The payload is copied into the closure, so running it does not depend on the replayed
        // frame, which the next BeginFrame overwrites.
        out.push_back({e.position, [receiver = std::move(receiver), payload = e.payload] {
                           if (receiver) receiver(payload);
                       }});
    }
    return out;
}

// Keeps the first problem only, since later mismatches may just follow from it.
void SessionTape::Problem(std::string what) {
    if (problem_.empty()) problem_ = std::move(what);
}

std::string SessionTape::Describe(const OutsideEvent& e) {
    return RecordingReader::Printable(e.channel) + " event " + std::to_string(e.ticket);
}

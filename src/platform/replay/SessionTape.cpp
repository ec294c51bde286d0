#include "platform/replay/SessionTape.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/replay/RecordingReader.h"
#include "platform/time/DeviceClock.h"

namespace {
std::atomic<SessionTape*> gCurrent{nullptr};
const std::vector<uint64_t> kNoCheckpoint;
}  // namespace

SessionTape::SessionTape(const RecordingHeader& header)
    : startClock_(header.clockTicks), zoneOffset_(header.zoneOffsetTicks) {}

SessionTape::SessionTape(const Recording& recording)
    : recording_(&recording),
      startClock_(recording.header.clockTicks),
      zoneOffset_(recording.header.zoneOffsetTicks) {}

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

void SessionTape::Uninstall() {
    SessionTape* self = this;
    if (gCurrent.compare_exchange_strong(self, nullptr)) DeviceClock::Unpin();
}

bool SessionTape::finished() const {
    return recording_ && frame_ >= recording_->frames.size();
}

const RecordedFrame* SessionTape::recordedFrame() const {
    if (!recording_ || frame_ == 0 || frame_ > recording_->frames.size()) return nullptr;
    return &recording_->frames[frame_ - 1];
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
        ++frame_;
        inFrame_ = true;
        const RecordedFrame& f = recording_->frames[frame_ - 1];
        DeviceClock::Pin(DateTime(f.clockTicks, DateTimeKind::Utc));
        return {f.deltaTime, f.screen};
    }
    ++frame_;
    inFrame_ = true;
    current_ = RecordedFrame{};
    current_.deltaTime = live.deltaTime;
    current_.screen = live.screen;
    const DateTime now = DeviceClock::Sample();
    current_.clockTicks = now.Ticks();
    DeviceClock::Pin(now);
    return live;
}

RecordedFrame SessionTape::EndFrame() {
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
        events = recording_->frames[frame_ - 1].inputs;
    else
        current_.inputs = events;
}

uint32_t SessionTape::NextTicket(const std::string& channel) {
    for (auto& [name, next] : tickets_)
        if (name == channel) return next++;
    tickets_.emplace_back(channel, 1);
    return 0;
}

void SessionTape::Heard(const OutsideEvent& event) {
    if (!replaying() && inFrame_) current_.outside.push_back(event);
}

void SessionTape::Expect(const std::string& channel, uint32_t ticket, Receiver receiver) {
    expected_.push_back({channel, ticket, std::move(receiver)});
}

std::vector<SessionTape::Delivery> SessionTape::TakeDeliveries() {
    std::vector<Delivery> out;
    const RecordedFrame* f = inFrame_ ? recordedFrame() : nullptr;
    if (!f) return out;
    for (const OutsideEvent& e : f->outside) {
        auto it = std::find_if(expected_.begin(), expected_.end(), [&](const Expected& x) {
            return x.channel == e.channel && x.ticket == e.ticket;
        });
        if (it == expected_.end()) {
            if (problem_.empty())
                problem_ = "the recording answers " + RecordingReader::Printable(e.channel) + " request " +
                           std::to_string(e.ticket) + " in frame " + std::to_string(frame_) +
                           ", a request the game did not make";
            continue;
        }
        Receiver receiver = std::move(it->receiver);
        expected_.erase(it);
        out.push_back({e.position, [receiver = std::move(receiver), payload = e.payload] {
                           if (receiver) receiver(payload);
                       }});
    }
    return out;
}

/*
 * Turns a header and its frames into one growing byte buffer, storing for a frame only what
 * differs from a prediction. The constructor writes the header and sets the first predictions;
 * Append compares each frame with them, and a frame that brings nothing new just lengthens a
 * pending run. That run has to reach the buffer before any later record, so FlushRun goes ahead of
 * a flagged frame and ahead of a Mark. Finished puts the end record and checksum on a copy, so
 * appending can go on afterwards.
 */
#include "platform/replay/RecordingWriter.h"

#include <cassert>

#include "platform/replay/RecordingFormat.h"
#include "platform/replay/StateHasher.h"

namespace rf = recording_format;

namespace {
// Compares bit patterns because == would take -0.0f for 0.0f, and would find a NaN different from
// itself.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void WriteInput(ByteWriter& out, const InputEvent& e) {
    using T = InputEvent::Type;
    out.U8(static_cast<uint8_t>(e.type));
    switch (e.type) {
        case T::PointerDown:
        case T::PointerUp:
            // A negative button is stored as 0: cast directly, -1 would become the largest 64-bit
            // value.
            out.Varint(static_cast<uint64_t>(e.button < 0 ? 0 : e.button));
            [[fallthrough]];
        case T::PointerMove:
            out.F32(e.position.x);
            out.F32(e.position.y);
            break;
        case T::TouchBegin:
        case T::TouchMove:
        case T::TouchEnd:
        case T::TouchCancel:
            out.Signed(e.finger);
            out.F32(e.position.x);
            out.F32(e.position.y);
            break;
        case T::KeyDown:
        case T::KeyUp:
            out.U8(static_cast<uint8_t>(e.key));
            break;
    }
}
}  // namespace

RecordingWriter::RecordingWriter(const RecordingHeader& h)
    : parts_(h.hashParts.size()),
      lastDelta_(rf::kFirstDelta),
      expectedClock_(h.clockTicks),
      lastScreen_(h.screen) {
    out_.Raw(rf::kMagic.data(), rf::kMagic.size());
    out_.U16(rf::kVersion);
    out_.Text(h.build);
    out_.Text(h.content);
    out_.U64(h.seed);
    out_.Text(h.systemLanguage);
    out_.Signed(h.clockTicks);
    out_.Signed(h.zoneOffsetTicks);
    out_.Varint(static_cast<uint64_t>(h.screen.x));
    out_.Varint(static_cast<uint64_t>(h.screen.y));
    out_.Varint(h.options.size());
    for (const auto& [key, value] : h.options) {
        out_.Text(key);
        out_.Text(value);
    }
    out_.Varint(h.files.size());
    for (const EmbeddedFile& f : h.files) {
        out_.Text(f.name);
        out_.Varint(f.bytes.size());
        out_.Raw(f.bytes.data(), f.bytes.size());
    }
    out_.Varint(h.hashParts.size());
    for (const std::string& part : h.hashParts) out_.Text(part);
    out_.Varint(h.checkpointEvery);
}

void RecordingWriter::Append(const RecordedFrame& f) {
    uint8_t flags = 0;
    if (!SameBits(f.deltaTime, lastDelta_)) flags |= rf::kDelta;
    if (f.clockTicks != expectedClock_) flags |= rf::kClock;
    if (f.screen != lastScreen_) flags |= rf::kScreen;
    if (!f.inputs.empty()) flags |= rf::kInputs;
    if (!f.outside.empty()) flags |= rf::kOutside;
    if (!f.checkpoint.empty()) {
        assert(f.checkpoint.size() == parts_ && "a checkpoint lists every part the header names");
        flags |= rf::kCheckpoint;
    }
    // Kept aside because expectedClock_ moves on to the next frame before this frame's difference
    // is written.
    const int64_t expectedClock = expectedClock_;
    ++frames_;
    lastDelta_ = f.deltaTime;
    lastScreen_ = f.screen;
    // The next frame is expected one delta later. If this clock reads 1000 and TicksOf gives 160,
    // 1160 is expected; a reading of 1165 then costs only a stored 5.
    expectedClock_ = f.clockTicks + rf::TicksOf(f.deltaTime);
    if (flags == 0) {
        ++run_;
        return;
    }
    // Earlier quiet frames must come first in the file: three of them and then a flagged frame
    // give a run record of 3, then this frame's flags.
    FlushRun();
    out_.U8(flags);
    if (flags & rf::kDelta) out_.F32(f.deltaTime);
    if (flags & rf::kClock) out_.Signed(f.clockTicks - expectedClock);
    if (flags & rf::kScreen) {
        out_.Varint(static_cast<uint64_t>(f.screen.x));
        out_.Varint(static_cast<uint64_t>(f.screen.y));
    }
    if (flags & rf::kInputs) {
        out_.Varint(f.inputs.size());
        for (const InputEvent& e : f.inputs) WriteInput(out_, e);
    }
    if (flags & rf::kOutside) {
        out_.Varint(f.outside.size());
        for (const OutsideEvent& e : f.outside) {
            out_.Text(e.channel);
            out_.Varint(e.ticket);
            out_.Varint(e.position);
            out_.Text(e.payload);
        }
    }
    // No count is written here, so the checkpoint's size has to equal the number of parts in the
    // header.
    if (flags & rf::kCheckpoint)
        for (uint64_t part : f.checkpoint) out_.U64(part);
}

void RecordingWriter::FlushRun() {
    if (run_ == 0) return;
    out_.U8(rf::kRun);
    out_.Varint(run_);
    run_ = 0;
}

// Without the flush, pending quiet frames would be in the mark's frame count but not in its bytes.
// Marking after 3 of 5 quiet frames leaves runs of 3 and 2.
RecordingWriter::Mark RecordingWriter::Here() {
    FlushRun();
    return {out_.bytes().size(), frames_};
}

std::vector<uint8_t> RecordingWriter::Finished(Mark mark) const {
    ByteWriter end;
    end.U8(rf::kEnd);
    end.Varint(mark.frames);
    std::vector<uint8_t> file(out_.bytes().begin(),
                              out_.bytes().begin() + static_cast<ptrdiff_t>(mark.bytes));
    file.insert(file.end(), end.bytes().begin(), end.bytes().end());
    ByteWriter sum;
    // The checksum covers everything from the magic through the end record, so it is taken before
    // its own bytes are added.
    sum.U64(StateHasher::Of(file.data(), file.size()));
    file.insert(file.end(), sum.bytes().begin(), sum.bytes().end());
    return file;
}

std::vector<uint8_t> RecordingWriter::Finished() {
    return Finished(Here());
}

std::vector<uint8_t> RecordingWriter::Encode(const Recording& recording) {
    RecordingWriter writer(recording.header);
    for (const RecordedFrame& f : recording.frames) writer.Append(f);
    return writer.Finished();
}

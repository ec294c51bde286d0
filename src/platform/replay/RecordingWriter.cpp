/*
 * Turns frames into the bytes of a recording file, storing only what differs from a prediction.
 * The constructor encodes the header and its checksum, Append adds frames to an open body, and
 * CloseChunk frames that body with its counts and checksum, then keeps it, hands it to the sink,
 * or both. Each checksum takes in the one before it, from the header through the chunks to the end
 * record, so the order of the pieces matters. The predictions carry on across chunks, so a chunk
 * can be decoded only after those before it.
 */
#include "platform/replay/RecordingWriter.h"

#include <cassert>
#include <cstring>

#include "platform/replay/RecordingFormat.h"
#include "platform/replay/StateHasher.h"

namespace rf = recording_format;

namespace {
// Compares bits, not values: 0.0 and -0.0 differ here, and a NaN equals itself when its bits
// match, so a replay gets the exact float.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void WriteInput(ByteWriter& out, const InputEvent& e) {
    using T = InputEvent::Type;
    out.U8(static_cast<uint8_t>(e.type));
    switch (e.type) {
        case T::PointerDown:
        case T::PointerUp:
            // The varint is unsigned, so a negative button is stored as 0.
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

RecordingWriter::RecordingWriter(const RecordingHeader& h, bool keepChunks)
    : keep_(keepChunks),
      parts_(h.hashParts.size()),
      lastDelta_(rf::kFirstDelta),
      expectedClock_(h.clockTicks),
      lastScreen_(h.screen) {
    ByteWriter out;
    out.Raw(rf::kMagic.data(), rf::kMagic.size());
    out.U16(rf::kVersion);
    out.Text(h.build);
    out.Text(h.content);
    out.U64(h.seed);
    out.Text(h.systemLanguage);
    out.Signed(h.clockTicks);
    out.Signed(h.zoneOffsetTicks);
    out.Varint(static_cast<uint64_t>(h.screen.x));
    out.Varint(static_cast<uint64_t>(h.screen.y));
    out.Varint(h.options.size());
    for (const auto& [key, value] : h.options) {
        out.Text(key);
        out.Text(value);
    }
    out.Varint(h.files.size());
    for (const EmbeddedFile& f : h.files) {
        out.Text(f.name);
        out.Varint(f.bytes.size());
        out.Raw(f.bytes.data(), f.bytes.size());
    }
    out.Varint(h.hashParts.size());
    for (const std::string& part : h.hashParts) out.Text(part);
    out.Varint(h.checkpointEvery);
    // Covers every header byte so far and becomes the starting value for the first chunk's
    // checksum.
    checksum_ = StateHasher::Of(out.bytes().data(), out.bytes().size());
    out.U64(checksum_);
    header_ = std::move(out.bytes());
    // A fatal-signal handler reads the chunk under way in place, so it should not move as it grows.
    body_.bytes().reserve(kChunkBytes + 256);
}

// Each flag marks a field that departs from its prediction or a list that isn't empty. A frame
// with no flags costs no bytes of its own and only lengthens the run.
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
    // Kept aside because the member moves on to the next frame's prediction before the offset is
    // written. If a frame at tick 1000 has a delta worth 16 ticks, the next is expected at 1016;
    // one at 1020 stores 4.
    const int64_t expectedClock = expectedClock_;
    ++frames_;
    ++chunkFrames_;
    chunkSeconds_ += f.deltaTime;
    lastDelta_ = f.deltaTime;
    lastScreen_ = f.screen;
    expectedClock_ = f.clockTicks + rf::TicksOf(f.deltaTime);
    if (flags == 0) {
        ++run_;
    } else {
        // The unchanged frames came first, so their run must go into the body before this frame.
        FlushRun();
        ByteWriter& out = body_;
        out.U8(flags);
        if (flags & rf::kDelta) out.F32(f.deltaTime);
        if (flags & rf::kClock) out.Signed(f.clockTicks - expectedClock);
        if (flags & rf::kScreen) {
            out.Varint(static_cast<uint64_t>(f.screen.x));
            out.Varint(static_cast<uint64_t>(f.screen.y));
        }
        if (flags & rf::kInputs) {
            out.Varint(f.inputs.size());
            for (const InputEvent& e : f.inputs) WriteInput(out, e);
        }
        if (flags & rf::kOutside) {
            out.Varint(f.outside.size());
            for (const OutsideEvent& e : f.outside) {
                out.Text(e.channel);
                out.Varint(e.ticket);
                out.Varint(e.position);
                out.Text(e.payload);
            }
        }
        // No count is written: the header's list of parts gives the number and the order.
        if (flags & rf::kCheckpoint)
            for (uint64_t part : f.checkpoint) out.U64(part);
    }
    // Tested after the frame is in, so a chunk holds whole frames and its body may pass
    // kChunkBytes.
    if (chunkSeconds_ >= kChunkSeconds || chunkFrames_ >= kChunkFrames || body_.bytes().size() >= kChunkBytes)
        CloseChunk();
}

void RecordingWriter::FlushRun() {
    if (run_ == 0) return;
    body_.U8(rf::kRun);
    body_.Varint(run_);
    run_ = 0;
}

// Does nothing when no frames are waiting. The run is flushed first so that the checksum and the
// size cover it.
void RecordingWriter::CloseChunk() {
    FlushRun();
    if (chunkFrames_ == 0) return;
    std::vector<uint8_t>& body = body_.bytes();
    checksum_ = rf::ChunkChecksum(checksum_, chunkFrames_, body);
    ByteWriter chunk;
    chunk.U8(rf::kChunk);
    chunk.Varint(chunkFrames_);
    chunk.Varint(body.size());
    chunk.Raw(body.data(), body.size());
    chunk.U64(checksum_);
    body.clear();
    // A very large frame can swell the buffer; this lets go of the excess and restores the usual
    // reserve.
    if (body.capacity() > 2 * (kChunkBytes + 256)) {
        body.shrink_to_fit();
        body.reserve(kChunkBytes + 256);
    }
    chunkFrames_ = 0;
    chunkSeconds_ = 0;
    ++chunks_;
    // The copy must come before the sink call, which moves the bytes away.
    if (keep_) kept_.insert(kept_.end(), chunk.bytes().begin(), chunk.bytes().end());
    if (sink_) sink_(std::move(chunk.bytes()));
}

RecordingWriter::Open RecordingWriter::InProgress() const {
    // The pending run is counted apart, as it isn't in the body yet: 10 frames ending in 4
    // unchanged ones give 6 and 4. The pointer holds only until the body next changes.
    return {body_.bytes().data(), body_.bytes().size(), chunkFrames_ - run_, run_, checksum_};
}

// Closes the chunk first, so the mark falls on a chunk boundary. Its byte offset counts from the
// first chunk, without the header.
RecordingWriter::Mark RecordingWriter::Here() {
    CloseChunk();
    return {kept_.size(), frames_, checksum_};
}

std::vector<uint8_t> RecordingWriter::EndAt(uint32_t frames, uint64_t checksum) {
    ByteWriter end;
    end.U8(rf::kEnd);
    end.Varint(frames);
    // Sums the total frame count with an empty body, chained to the last chunk's checksum.
    end.U64(rf::ChunkChecksum(checksum, frames, {}));
    return std::move(end.bytes());
}

// Later chunks are only appended to the kept bytes, so an older mark still gives the file as it
// stood then.
std::vector<uint8_t> RecordingWriter::Finished(Mark mark) const {
    assert(keep_ && "a finished copy needs the chunks kept");
    std::vector<uint8_t> file = header_;
    file.insert(file.end(), kept_.begin(), kept_.begin() + static_cast<ptrdiff_t>(mark.bytes));
    const std::vector<uint8_t> end = EndAt(mark.frames, mark.checksum);
    file.insert(file.end(), end.begin(), end.end());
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

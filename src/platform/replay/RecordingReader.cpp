/*
 * Decodes a recording from bytes in memory and hands out its frames in order, refusing damaged
 * input with a message. The decoder keeps one reader on the whole file and a second on the current
 * chunk's body, and rebuilds each frame from the state the frame before left behind, so frames can
 * only be read forwards. Opening runs one decoder over everything to validate and count, then
 * keeps a second one, with its header already read, as the cursor that Next() advances. Helpers
 * return false on failure: either Fail() has stored a reason, or the sticky state of the byte
 * reader tells that a read failed.
 */
#include "platform/replay/RecordingReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "platform/replay/ByteReader.h"
#include "platform/replay/RecordingFormat.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/DeviceClock.h"

namespace rf = recording_format;

// Walks a file from its header through its chunks, a frame at a time. Every field is checked as it is
// read; a chunk's checksum is checked before any of its frames is handed over.
class RecordingDecoder {
public:
    // Closed means a valid end record was found, Stopped that the data ended without one, Failed
    // that the file is refused. NextChunk() also returns Frame, there meaning that a chunk is
    // loaded.
    enum class Step { Frame, Stopped, Closed, Failed };

    // The body starts out empty, so the first Next() finds it at its end and loads chunk 1. The
    // decoder holds views only: the bytes must outlive it and stay where they are.
    explicit RecordingDecoder(std::span<const uint8_t> bytes)
        : in_(bytes), body_(std::span<const uint8_t>{}), bytes_(bytes) {}

    // False with error() set when the header cannot be read.
    bool ReadHeader(RecordingHeader& h) {
        if (Header(h)) return true;
        // Checks that know their reason have set error_ already; it is empty when only the byte
        // reader failed.
        if (error_.empty())
            error_ = "it ends early, at byte " + std::to_string(bytes_.size()) + ", in the header";
        return false;
    }

    Step Next(RecordedFrame& f) {
        if (failed_) return Step::Failed;
        if (stopped_) return Step::Stopped;
        // Pending run frames go out before the body is looked at: a run may be the chunk's last
        // record, and chunkCount_ reaches chunkFrames_ only once the run is used up.
        if (runLeft_ > 0) {
            RunFrame(f);
            return Counted();
        }
        while (body_.atEnd()) {
            // The previous chunk is used up, so its records must have given exactly the frames it
            // announced; 59 frames in a chunk that says 60 is damage.
            if (chunk_ > 0 && chunkCount_ != chunkFrames_)
                return Failing(Fail("chunk " + std::to_string(chunk_) + " says " +
                                    std::to_string(chunkFrames_) + " frames and holds " +
                                    std::to_string(chunkCount_)));
            const Step step = NextChunk();
            if (step != Step::Frame) {
                // Remembered because the file reader may have failed or moved past a torn chunk,
                // so trying again would not give the same answer.
                if (step == Step::Stopped) stopped_ = true;
                return step;
            }
        }
        if (!Record(f)) return Failing(false);
        return Counted();
    }

    const std::string& error() const { return error_; }
    uint64_t count() const { return count_; }

private:
    // The argument is ignored; it lets callers write Failing(Fail(...)) in one expression. With no
    // reason stored, the failure came from a read in the chunk's body, and the message says so.
    Step Failing(bool) {
        failed_ = true;
        if (error_.empty())
            error_ = "it is damaged at byte " + std::to_string(Offset()) +
                     ": a record runs past its chunk (" + where_ + ")";
        return Step::Failed;
    }
    Step Counted() {
        ++count_;
        ++chunkCount_;
        return Step::Frame;
    }
    size_t Offset() const {
        // Errors give positions in the file, so an offset within a body is shifted by where that
        // body starts. Once the body is used up, the file reader's own position counts.
        return chunk_ > 0 && !body_.atEnd() ? bodyStart_ + body_.offset() : in_.offset();
    }

    // Keeps the first reason and makes both readers fail, which ends the loops that test ok(). The
    // result is false in every case, so that a check can return it directly.
    bool Fail(const std::string& what) {
        if (error_.empty())
            error_ = "it is damaged at byte " + std::to_string(Offset()) + ": " + what +
                     (where_.empty() ? "" : " (" + where_ + ")");
        in_.Fail();
        body_.Fail();
        failed_ = true;
        return false;
    }
    // Without the absolute value of the lowest int64, which has none.
    static bool Within(int64_t v, int64_t limit) { return v >= -limit && v <= limit; }

    // Reads what stands after the last chunk: nothing, the end record or another chunk. A chunk
    // becomes the current body only after its checksum and its counts have passed.
    Step NextChunk() {
        where_ = "after chunk " + std::to_string(chunk_);
        if (in_.atEnd()) return Step::Stopped;
        const size_t start = in_.offset();
        const uint8_t kind = in_.U8();
        if (kind == rf::kEnd) {
            where_ = "at its end";
            const uint64_t count = in_.Varint();
            const uint64_t checksum = in_.U64();
            // Cut short as the session wrote it: every chunk before it stands.
            if (!in_.ok()) return Step::Stopped;
            // The end record repeats the total, and its checksum continues the chain with an empty
            // body, which ties it to the chunks before it.
            if (count != count_)
                return Failing(
                    Fail("it says " + std::to_string(count) + " frames and holds " + std::to_string(count_)));
            if (checksum != rf::ChunkChecksum(checksum_, count, {}))
                return Failing(Fail("the checksum of its end does not match"));
            if (!in_.atEnd()) return Failing(Fail("bytes follow its end"));
            return Step::Closed;
        }
        if (kind != rf::kChunk) return Failing(Fail("no chunk starts there"));
        const uint64_t frames = in_.Varint();
        const uint64_t length = in_.Varint();
        // Cut short anywhere in the chunk: the session ended while it was being written.
        if (!in_.ok() || length > in_.left() || in_.left() - length < 8) return Step::Stopped;
        const std::span<const uint8_t> body = bytes_.subspan(in_.offset(), static_cast<size_t>(length));
        bodyStart_ = in_.offset();
        // Steps the file reader over the body, which is read later through its own reader; the
        // length test above guarantees that the bytes are there.
        for (uint64_t i = 0; i < length; ++i) in_.U8();
        const uint64_t checksum = in_.U64();
        ++chunk_;
        where_ = "in chunk " + std::to_string(chunk_) + ", from frame " + std::to_string(count_ + 1);
        // checksum_ still holds the previous link here, the header's checksum for chunk 1, and
        // moves on only when this chunk is accepted.
        if (checksum != rf::ChunkChecksum(checksum_, frames, body)) {
            // Torn as the session ended, or damaged with more of the file after it.
            if (in_.atEnd()) return Step::Stopped;
            // Goes back to the chunk's first byte so that the message points there; where_ is
            // cleared because the text names the chunk itself.
            in_ = ByteReader(bytes_);
            for (size_t i = 0; i < start; ++i) in_.U8();
            where_.clear();
            return Failing(Fail("chunk " + std::to_string(chunk_) + " (from frame " +
                                std::to_string(count_ + 1) + ") does not match its checksum"));
        }
        if (frames < 1 || frames > rf::kMaxChunkFrames || length < 1)
            return Failing(Fail("a chunk's frame count or length out of range"));
        // Written as a subtraction to avoid overflow: count_ never exceeds kMaxFrames, since each
        // chunk passes this test before its frames are counted.
        if (frames > rf::kMaxFrames - count_) return Failing(Fail("too many frames"));
        checksum_ = checksum;
        chunkFrames_ = frames;
        chunkCount_ = 0;
        body_ = ByteReader(body);
        return Step::Frame;
    }

    // The header's parts in their order: format and version, the session's start, its options and files,
    // the state hash's parts and checkpoint interval, then the checksum of all of it.
    bool Header(RecordingHeader& h) {
        if (!Version()) return false;
        where_ = "in the header";
        return Start(h) && Options(h) && Files(h) && HashParts(h) && HeaderChecksum(h);
    }

    bool Version() {
        // The size is tested first, as the view reads as many bytes as the magic has.
        if (bytes_.size() < rf::kMagic.size() ||
            std::string_view(reinterpret_cast<const char*>(bytes_.data()), rf::kMagic.size()) != rf::kMagic) {
            error_ = "it is not a quorvel recording";
            return false;
        }
        // The magic was compared through bytes_, so the reader still has to be moved past it.
        for (size_t i = 0; i < rf::kMagic.size(); ++i) in_.U8();
        const uint16_t version = in_.U16();
        if (!in_.ok()) return false;
        if (version != rf::kVersion) {
            error_ = "it is a recording of format version " + std::to_string(version) +
                     "; this build reads version " + std::to_string(rf::kVersion);
            return false;
        }
        return true;
    }

    bool Start(RecordingHeader& h) {
        h.build = in_.Text(rf::kMaxName);
        h.content = in_.Text(rf::kMaxName);
        h.seed = in_.U64();
        h.systemLanguage = in_.Text(rf::kMaxName);
        h.clockTicks = in_.Signed();
        h.zoneOffsetTicks = in_.Signed();
        if (!in_.ok()) return false;
        if (h.clockTicks < 0 || h.clockTicks > kMaxClockTicks) return Fail("a start time out of range");
        if (!Within(h.zoneOffsetTicks, DeviceClock::kMaxZoneOffsetTicks)) return Fail("a zone out of range");
        // No chunk has been loaded yet, so Cur() makes Screen() read from the file here and from a
        // chunk's body later.
        return Screen(h.screen);
    }

    bool Options(RecordingHeader& h) {
        const uint64_t options = in_.Varint();
        if (in_.ok() && options > rf::kMaxOptions) return Fail("too many options");
        // A failed read ends the loop but still returns true. The failure sticks, later parts read
        // zeros, and HeaderChecksum() turns the header down. Files() and HashParts() rely on the
        // same.
        for (uint64_t i = 0; in_.ok() && i < options; ++i) {
            std::string key = in_.Text(rf::kMaxName);
            std::string value = in_.Text(rf::kMaxOptionValue);
            h.options.emplace_back(std::move(key), std::move(value));
        }
        return true;
    }

    bool Files(RecordingHeader& h) {
        const uint64_t files = in_.Varint();
        if (in_.ok() && files > rf::kMaxFiles) return Fail("too many embedded files");
        for (uint64_t i = 0; in_.ok() && i < files; ++i) {
            EmbeddedFile f;
            f.name = in_.Text(rf::kMaxName);
            if (in_.ok() && !RecordingReader::SafeFileName(f.name))
                return Fail("an embedded file named \"" + RecordingReader::Printable(f.name) + "\"");
            const std::string bytes = in_.Text(rf::kMaxEmbeddedBytes);
            f.bytes.assign(bytes.begin(), bytes.end());
            h.files.push_back(std::move(f));
        }
        return true;
    }

    bool HashParts(RecordingHeader& h) {
        const uint64_t parts = in_.Varint();
        if (in_.ok() && parts > rf::kMaxHashParts) return Fail("too many hash parts");
        for (uint64_t i = 0; in_.ok() && i < parts; ++i) h.hashParts.push_back(in_.Text(rf::kMaxName));
        const uint64_t every = in_.Varint();
        // Checked at 64 bits, before the cast below could cut off the high bits.
        if (in_.ok() && every > std::numeric_limits<uint32_t>::max())
            return Fail("a checkpoint interval out of range");
        h.checkpointEvery = static_cast<uint32_t>(every);
        return true;
    }

    // The checksum covers every byte before it; the frames then start from the header's screen and clock.
    bool HeaderChecksum(const RecordingHeader& h) {
        // Taken before the checksum is read, so that its own 8 bytes stay out of the sum.
        const size_t summed = in_.offset();
        const uint64_t checksum = in_.U64();
        if (!in_.ok()) return false;
        if (checksum != StateHasher::Of(bytes_.data(), summed)) {
            error_ = "it is damaged: the checksum of its header does not match it";
            return false;
        }
        // Seeds what the first chunk and frame build on: the checksum chain, the screen and the
        // clock. The frame time is not set, so a first frame that leaves it out gets
        // RecordedFrame's default of 1/60.
        checksum_ = checksum;
        previous_.screen = h.screen;
        expectedClock_ = h.clockTicks;
        parts_ = h.hashParts.size();
        return true;
    }

    bool Screen(glm::ivec2& s) {
        const uint64_t w = Cur().Varint(), h = Cur().Varint();
        if (!Cur().ok()) return false;
        // Tested while still unsigned 64-bit, so a huge value cannot turn into a plausible int.
        if (w < 1 || h < 1 || w > rf::kMaxScreenSide || h > rf::kMaxScreenSide)
            return Fail("a screen size out of range");
        s = {static_cast<int>(w), static_cast<int>(h)};
        return true;
    }

    bool Position(glm::vec2& p) {
        p.x = Cur().F32();
        p.y = Cur().F32();
        if (!Cur().ok()) return false;
        // Infinity and NaN are refused by name, as a NaN would pass both range comparisons.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e6f || std::fabs(p.y) > 1e6f)
            return Fail("a position out of range");
        return true;
    }

    bool Input(InputEvent& e) {
        using T = InputEvent::Type;
        const uint8_t type = Cur().U8();
        if (!Cur().ok()) return false;
        // KeyUp serves as the highest type and F11, below, as the highest key; values numbered
        // above them are refused until these bounds move. The test comes before the cast, so the
        // switch sees only numbers in range.
        if (type > static_cast<uint8_t>(T::KeyUp))
            return Fail("an input event of unknown type " + std::to_string(type));
        e.type = static_cast<T>(type);
        switch (e.type) {
            case T::PointerDown:
            case T::PointerUp: {
                const uint64_t button = Cur().Varint();
                if (Cur().ok() && button > 15) return Fail("a pointer button out of range");
                // After a failed read the button is 0, and Position() then returns false; the
                // finger below works the same way.
                e.button = static_cast<int>(button);
                return Position(e.position);
            }
            case T::PointerMove:
                return Position(e.position);
            case T::TouchBegin:
            case T::TouchMove:
            case T::TouchEnd:
            case T::TouchCancel: {
                const int64_t finger = Cur().Signed();
                if (Cur().ok() && (finger < 0 || finger > std::numeric_limits<int>::max()))
                    return Fail("a finger out of range");
                e.finger = static_cast<int>(finger);
                return Position(e.position);
            }
            case T::KeyDown:
            case T::KeyUp: {
                const uint8_t key = Cur().U8();
                if (Cur().ok() && key > static_cast<uint8_t>(KeyCode::F11)) return Fail("a key out of range");
                e.key = static_cast<KeyCode>(key);
                return Cur().ok();
            }
        }
        return Fail("an input event of unknown type");
    }

    // The reader of the part being read: the file for its header, a chunk's body for its frames.
    ByteReader& Cur() { return chunk_ > 0 ? body_ : in_; }

    // One record of the chunk into `f`; a run hands over its first frame and keeps the rest for later.
    // A record holds, each when its flag says so and in this order: the frame time, the clock's step, the
    // screen, the inputs, the outside events and a checkpoint; what it leaves out is the frame before's.
    bool Record(RecordedFrame& f) {
        ByteReader& in = body_;
        where_ = "in frame " + std::to_string(count_ + 1);
        const uint8_t flags = in.U8();
        if (!in.ok()) return false;
        // A run's flag must stand alone: 0x81 is not equal to kRun and is refused below as unknown
        // flags.
        if (flags == rf::kRun) {
            const uint64_t n = in.Varint();
            if (!in.ok()) return false;
            // Zero must be refused, because RunFrame() decrements runLeft_ and would wrap it. The
            // subtraction cannot wrap, as chunkCount_ never passes chunkFrames_.
            if (n < 1 || n > chunkFrames_ - chunkCount_) return Fail("a run of frames out of range");
            runLeft_ = n;
            RunFrame(f);
            return true;
        }
        if ((flags & ~rf::kKnownFlags) != 0) return Fail("a frame with unknown flags");
        if (chunkCount_ >= chunkFrames_) return Fail("more frames than its chunk says");
        // Fills in the inherited values first; each flagged field then overwrites its own. Callers
        // reuse one frame object, so its lists have to be emptied as well.
        AsTheFrameBefore(f);
        if ((flags & rf::kDelta) && !DeltaTime(f)) return false;
        if ((flags & rf::kClock) && !ClockStep(f)) return false;
        if ((flags & rf::kScreen) && !Screen(f.screen)) return false;
        if ((flags & rf::kInputs) && !Inputs(f)) return false;
        if ((flags & rf::kOutside) && !OutsideEvents(f)) return false;
        // The file stores no count here: the number of hash part names in the header fixes how
        // many values follow.
        if (flags & rf::kCheckpoint)
            for (size_t i = 0; in.ok() && i < parts_; ++i) f.checkpoint.push_back(in.U64());
        if (!in.ok()) return false;
        // Built from this frame's real reading, so clock steps do not accumulate: a reading of
        // 1,000,000,000 with a frame time of 0.5 s expects 1,005,000,000 next, and a step of -20
        // there gives 1,004,999,980.
        expectedClock_ = Advance(f.clockTicks, f.deltaTime);
        previous_.deltaTime = f.deltaTime;
        previous_.screen = f.screen;
        return true;
    }

    // The frame before's time and screen, the clock moved on by that time, and nothing else.
    void AsTheFrameBefore(RecordedFrame& f) const {
        f.deltaTime = previous_.deltaTime;
        f.clockTicks = expectedClock_;
        f.screen = previous_.screen;
        f.inputs.clear();
        f.outside.clear();
        f.checkpoint.clear();
    }

    bool DeltaTime(RecordedFrame& f) {
        f.deltaTime = body_.F32();
        if (!body_.ok()) return false;
        // The upper bound of one second and the ban on negative times also mean that Advance()
        // never moves the clock back.
        if (!std::isfinite(f.deltaTime) || f.deltaTime < 0 || f.deltaTime > 1)
            return Fail("a frame time out of range");
        return true;
    }

    bool ClockStep(RecordedFrame& f) {
        const int64_t d = body_.Signed();
        if (!body_.ok()) return false;
        // Within a century either way; beyond that the sum could leave the ticks' range.
        if (!Within(d, kCenturyTicks)) return Fail("a clock step out of range");
        f.clockTicks += d;
        if (f.clockTicks < 0 || f.clockTicks > kMaxClockTicks) return Fail("a clock reading out of range");
        return true;
    }

    bool Inputs(RecordedFrame& f) {
        const uint64_t n = body_.Varint();
        // An empty list is refused, since a frame without inputs leaves the flag out.
        if (body_.ok() && (n < 1 || n > rf::kMaxInputsPerFrame)) return Fail("an input count out of range");
        for (uint64_t i = 0; body_.ok() && i < n; ++i) {
            InputEvent e;
            if (!Input(e)) return false;
            f.inputs.push_back(e);
        }
        return true;
    }

    bool OutsideEvents(RecordedFrame& f) {
        ByteReader& in = body_;
        const uint64_t n = in.Varint();
        if (in.ok() && (n < 1 || n > rf::kMaxOutsidePerFrame))
            return Fail("an outside event count out of range");
        for (uint64_t i = 0; in.ok() && i < n; ++i) {
            OutsideEvent e;
            e.channel = in.Text(rf::kMaxName);
            // Declarators are evaluated left to right, so the ticket is read before the position,
            // as the format orders them.
            const uint64_t ticket = in.Varint(), position = in.Varint();
            e.payload = in.Text(rf::kMaxPayload);
            if (in.ok() && (ticket > std::numeric_limits<uint32_t>::max() ||
                            position > std::numeric_limits<uint32_t>::max()))
                return Fail("an outside event out of range");
            e.ticket = static_cast<uint32_t>(ticket);
            e.position = static_cast<uint32_t>(position);
            f.outside.push_back(std::move(e));
        }
        return true;
    }

    // The next frame of a run: the frame before's, the clock moved on by its time.
    void RunFrame(RecordedFrame& f) {
        // Needs runLeft_ above 0. previous_ stays as it is, because a run repeats its time and
        // screen; only the clock moves.
        --runLeft_;
        AsTheFrameBefore(f);
        expectedClock_ = Advance(f.clockTicks, f.deltaTime);
    }

    int64_t Advance(int64_t clock, float delta) const {
        const int64_t next = clock + rf::TicksOf(delta);
        // Holds the clock at its maximum, which keeps the sum in ClockStep() far from the int64
        // limit: about 3.16e18 plus at most 3.2e16.
        return next > kMaxClockTicks ? kMaxClockTicks : next;
    }

    static constexpr int64_t kMaxClockTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    // Counts 366 days for every year, so it is slightly more than a real century.
    static constexpr int64_t kCenturyTicks = int64_t{100} * 366 * 86400 * rf::kTicksPerSecond;

    // Runs over the whole file, while body_ covers only the current chunk; bytes_ remains for
    // cutting out bodies and for rewinding.
    ByteReader in_;
    ByteReader body_;
    std::span<const uint8_t> bytes_;
    size_t bodyStart_ = 0;
    size_t parts_ = 0;
    // Only its frame time and screen are used; events and checkpoints are not inherited.
    RecordedFrame previous_;
    int64_t expectedClock_ = 0;
    uint64_t checksum_ = 0;
    // The current chunk's number, counted from 1; 0 means the header is being read, which Cur()
    // and Offset() go by.
    uint64_t chunk_ = 0;
    uint64_t chunkFrames_ = 0;
    uint64_t chunkCount_ = 0;
    uint64_t runLeft_ = 0;
    uint64_t count_ = 0;
    bool failed_ = false;
    bool stopped_ = false;
    std::string error_;
    std::string where_;
};

// Defined here, where RecordingDecoder is a complete type, as deleting the cursor requires.
RecordingReader::~RecordingReader() = default;

std::unique_ptr<RecordingReader> RecordingReader::Open(std::vector<uint8_t> bytes, std::string& error) {
    if (bytes.size() > rf::kMaxFileBytes) {
        error = "it is larger than " + std::to_string(rf::kMaxFileBytes >> 20) + " MB";
        return nullptr;
    }
    std::unique_ptr<RecordingReader> r(new RecordingReader);
    // The bytes move into the reader before any decoder looks at them, since both decoders keep
    // views of this storage.
    r->bytes_ = std::move(bytes);
    // Once through to check it all and count its frames, then from the start again as it is replayed.
    RecordingDecoder check(r->bytes_);
    if (!check.ReadHeader(r->header_)) {
        error = check.error();
        return nullptr;
    }
    RecordedFrame frame;
    // Stands when the recording has no frames; otherwise the first frame's screen replaces it.
    r->firstScreen_ = r->header_.screen;
    for (;;) {
        const RecordingDecoder::Step step = check.Next(frame);
        if (step == RecordingDecoder::Step::Frame) {
            if (check.count() == 1) r->firstScreen_ = frame.screen;
            continue;
        }
        if (step == RecordingDecoder::Step::Failed) {
            error = check.error();
            return nullptr;
        }
        // A recording without its end record still opens, with the frames of its complete chunks;
        // closed_ tells the two cases apart.
        r->closed_ = step == RecordingDecoder::Step::Closed;
        break;
    }
    r->frames_ = check.count();
    r->cursor_ = std::make_unique<RecordingDecoder>(r->bytes_);
    RecordingHeader again;
    // The header itself is thrown away, but reading it brings the cursor to the first chunk and
    // sets its checksum chain, clock and part count. The same bytes have just passed, so the
    // result is not tested.
    r->cursor_->ReadHeader(again);
    return r;
}

std::unique_ptr<RecordingReader> RecordingReader::OpenFile(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot read it";
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    // Refused by size before any memory is asked for.
    if (ok && static_cast<unsigned long>(size) > rf::kMaxFileBytes) {
        std::fclose(file);
        error = "it is larger than " + std::to_string(rf::kMaxFileBytes >> 20) + " MB";
        return nullptr;
    }
    try {
        // The exception is caught here because the file is still open and must be closed before
        // returning.
        if (ok) bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        error = "it is " + std::to_string(size >> 20) + " MB, more than the memory there is can hold";
        return nullptr;
    }
    // An empty file passes as 0 == 0 and is then refused by Open(), which finds no magic.
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!ok) {
        error = "cannot read it";
        return nullptr;
    }
    try {
        return Open(std::move(bytes), error);
    } catch (const std::bad_alloc&) {
        error = "it needs more memory to read than there is";
        return nullptr;
    }
}

bool RecordingReader::Next(RecordedFrame& frame) {
    // A closed end and a missing one both give false; Open() has already refused files that fail
    // to decode.
    return cursor_->Next(frame) == RecordingDecoder::Step::Frame;
}

std::optional<Recording> RecordingReader::Read(std::span<const uint8_t> bytes, std::string& error) {
    // Copies the bytes, as the reader keeps its own. The result does not tell whether the
    // recording was closed.
    auto reader = Open(std::vector<uint8_t>(bytes.begin(), bytes.end()), error);
    if (!reader) return std::nullopt;
    Recording r;
    r.header = reader->header();
    RecordedFrame f;
    while (reader->Next(f)) r.frames.push_back(f);
    return r;
}

// Accepts a slash and one plain name, 2 to 64 characters in all, such as "/Quorvel.dat". A second
// slash, a space or a non-ASCII byte fails the character test.
bool RecordingReader::SafeFileName(const std::string& name) {
    if (name.size() < 2 || name.size() > 64 || name[0] != '/') return false;
    if (name == "/." || name == "/..") return false;
    for (size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    // Names that begin with a dot are refused: "/.x" fails where "/a.x" passes.
    return name[1] != '.';
}

std::string RecordingReader::Printable(const std::string& text) {
    static constexpr size_t kMaxShown = 80;
    std::string out;
    for (const char c : text) {
        // Tested before each character, and an escape adds four at once, so the text can reach 83
        // characters before the dots.
        if (out.size() >= kMaxShown) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        // A backslash is escaped too, as \x5c, so that one in the output always starts an escape;
        // a newline becomes \x0a. The unsigned copy keeps both hex digits within 0 to 15.
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

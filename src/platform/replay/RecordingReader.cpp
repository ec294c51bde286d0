/*
 * Turns the bytes of a recording file into a Recording, or into a sentence saying why it cannot.
 * Read first compares the checksum in the last eight bytes, which decides whether Parse stores
 * frames or only checks them. Parse then walks the header and the frame records in file order,
 * filling each frame's unsaid fields from the frame before. Every field is range-checked before it
 * is used, and the first failure ends the parse. SafeFileName and Printable serve the header's
 * embedded file names.
 */
#include "platform/replay/RecordingReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/replay/ByteReader.h"
#include "platform/replay/RecordingFormat.h"
#include "platform/replay/StateHasher.h"

namespace rf = recording_format;

namespace {
// Holds two views of the same bytes: in_ moves forward as fields are read, while bytes_ stays
// whole for the magic, the size and the checksum. An object is good for one Run, as the reading
// place and the count are not reset.
class Parse {
public:
    // Without `keep` the frames are checked and counted but not stored: a file whose checksum fails is
    // read that way, for its reason, and cannot make the reader hold millions of frames.
    Parse(std::span<const uint8_t> bytes, bool keep) : in_(bytes), bytes_(bytes), keep_(keep) {}

    std::optional<Recording> Run(std::string& error) {
        Recording r;
        // A failed read only marks in_ and leaves error_ empty; the general wording below covers
        // that case. A specific reason in error_ takes precedence.
        if (!Header(r.header) || !Frames(r)) {
            error = error_.empty() ? "it ends early, at byte " + std::to_string(bytes_.size()) +
                                         (where_.empty() ? "" : ", " + where_)
                                   : error_;
            return std::nullopt;
        }
        return r;
    }

private:
    bool Fail(const std::string& what) {
        // The first reason is kept. The offset is where reading stands now, just after the field
        // that was refused.
        if (error_.empty())
            error_ = "it is damaged at byte " + std::to_string(in_.offset()) + ": " + what +
                     (where_.empty() ? "" : " (" + where_ + ")");
        // Makes later reads return zeros and the loops that test ok() stop.
        in_.Fail();
        return false;
    }
    // Without the absolute value of the lowest int64, which has none.
    static bool Within(int64_t v, int64_t limit) { return v >= -limit && v <= limit; }

    bool Header(RecordingHeader& h) {
        // The size is tested first, so the view never reaches past a short file. This compares
        // bytes_ directly, which is why the magic still has to be stepped over in in_ afterwards.
        if (bytes_.size() < rf::kMagic.size() ||
            std::string_view(reinterpret_cast<const char*>(bytes_.data()), rf::kMagic.size()) != rf::kMagic) {
            error_ = "it is not a quorvel recording";
            return false;
        }
        for (size_t i = 0; i < rf::kMagic.size(); ++i) in_.U8();
        const uint16_t version = in_.U16();
        if (!in_.ok()) return false;
        // The version must be settled before anything else is read, because the layout of the rest
        // depends on it.
        if (version != rf::kVersion) {
            error_ = "it is a recording of format version " + std::to_string(version) +
                     "; this build reads version " + std::to_string(rf::kVersion);
            return false;
        }
        where_ = "in the header";
        h.build = in_.Text(rf::kMaxName);
        h.content = in_.Text(rf::kMaxName);
        h.seed = in_.U64();
        h.systemLanguage = in_.Text(rf::kMaxName);
        h.clockTicks = in_.Signed();
        h.zoneOffsetTicks = in_.Signed();
        if (!in_.ok()) return false;
        // Later sums start from this value, so the bound here also keeps them from overflowing.
        if (h.clockTicks < 0 || h.clockTicks > kMaxClockTicks) return Fail("a start time out of range");
        // Zones run from -14 h to +14 h.
        if (!Within(h.zoneOffsetTicks, 14 * 3600 * rf::kTicksPerSecond)) return Fail("a zone out of range");
        if (!Screen(h.screen)) return false;
        const uint64_t options = in_.Varint();
        // A count is checked before its loop, so a huge one is refused without building any
        // entries.
        if (in_.ok() && options > rf::kMaxOptions) return Fail("too many options");
        for (uint64_t i = 0; in_.ok() && i < options; ++i) {
            std::string key = in_.Text(rf::kMaxName);
            std::string value = in_.Text(rf::kMaxOptionValue);
            h.options.emplace_back(std::move(key), std::move(value));
        }
        const uint64_t files = in_.Varint();
        if (in_.ok() && files > rf::kMaxFiles) return Fail("too many embedded files");
        for (uint64_t i = 0; in_.ok() && i < files; ++i) {
            EmbeddedFile f;
            f.name = in_.Text(rf::kMaxName);
            // The name is tested only when its read succeeded; otherwise the empty string would be
            // reported as a bad name. Printable keeps control bytes out of the message.
            if (in_.ok() && !RecordingReader::SafeFileName(f.name))
                return Fail("an embedded file named \"" + RecordingReader::Printable(f.name) + "\"");
            const std::string bytes = in_.Text(rf::kMaxEmbeddedBytes);
            f.bytes.assign(bytes.begin(), bytes.end());
            h.files.push_back(std::move(f));
        }
        const uint64_t parts = in_.Varint();
        if (in_.ok() && parts > rf::kMaxHashParts) return Fail("too many hash parts");
        // The number of names also fixes how many hashes each checkpoint holds, since a checkpoint
        // record carries no count of its own.
        for (uint64_t i = 0; in_.ok() && i < parts; ++i) h.hashParts.push_back(in_.Text(rf::kMaxName));
        const uint64_t every = in_.Varint();
        if (in_.ok() && every > std::numeric_limits<uint32_t>::max())
            return Fail("a checkpoint interval out of range");
        h.checkpointEvery = static_cast<uint32_t>(every);
        return in_.ok();
    }

    bool Screen(glm::ivec2& s) {
        const uint64_t w = in_.Varint(), h = in_.Varint();
        if (!in_.ok()) return false;
        // Testing the 64-bit values before the casts stops a large number from wrapping into a
        // plausible int.
        if (w < 1 || h < 1 || w > rf::kMaxScreenSide || h > rf::kMaxScreenSide)
            return Fail("a screen size out of range");
        s = {static_cast<int>(w), static_cast<int>(h)};
        return true;
    }

    bool Position(glm::vec2& p) {
        p.x = in_.F32();
        p.y = in_.F32();
        if (!in_.ok()) return false;
        // The finite test is needed besides the limits: NaN compares false with everything, so it
        // would pass both fabs tests.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > 1e6f || std::fabs(p.y) > 1e6f)
            return Fail("a position out of range");
        return true;
    }

    bool Input(InputEvent& e) {
        using T = InputEvent::Type;
        const uint8_t type = in_.U8();
        if (!in_.ok()) return false;
        // KeyUp is the upper bound, so a type numbered above it is refused here until the bound is
        // moved. The check comes before the cast so that the switch sees only values in range.
        if (type > static_cast<uint8_t>(T::KeyUp))
            return Fail("an input event of unknown type " + std::to_string(type));
        e.type = static_cast<T>(type);
        switch (e.type) {
            case T::PointerDown:
            case T::PointerUp: {
                const uint64_t button = in_.Varint();
                if (in_.ok() && button > 15) return Fail("a pointer button out of range");
                e.button = static_cast<int>(button);
                return Position(e.position);
            }
            case T::PointerMove:
                return Position(e.position);
            case T::TouchBegin:
            case T::TouchMove:
            case T::TouchEnd:
            case T::TouchCancel: {
                const int64_t finger = in_.Signed();
                // The field is signed in the file, but negative fingers are refused.
                if (in_.ok() && (finger < 0 || finger > std::numeric_limits<int>::max()))
                    return Fail("a finger out of range");
                e.finger = static_cast<int>(finger);
                return Position(e.position);
            }
            case T::KeyDown:
            case T::KeyUp: {
                const uint8_t key = in_.U8();
                if (in_.ok() && key > static_cast<uint8_t>(KeyCode::F11)) return Fail("a key out of range");
                // After a failed read this stores key 0, which the return value tells the caller
                // to discard.
                e.key = static_cast<KeyCode>(key);
                return in_.ok();
            }
        }
        // Reached only by a type within the bound that has no case above.
        return Fail("an input event of unknown type");
    }

    bool Frames(Recording& r) {
        const RecordingHeader& h = r.header;
        // Carries the frame time and screen from record to record. The clock travels apart, in
        // expectedClock, because it moves on with every frame.
        RecordedFrame previous;
        previous.deltaTime = rf::kFirstDelta;
        previous.screen = h.screen;
        int64_t expectedClock = h.clockTicks;
        for (;;) {
            where_ = "in frame " + std::to_string(count_ + 1);
            const uint8_t flags = in_.U8();
            if (!in_.ok()) return false;
            // kEnd and kRun have bits outside kKnownFlags, so both must be recognised before the
            // unknown-flags test.
            if (flags == rf::kEnd) break;
            if (flags == rf::kRun) {
                const uint64_t n = in_.Varint();
                if (!in_.ok()) return false;
                // count_ never exceeds kMaxFrames, so the subtraction cannot wrap. An empty run is
                // refused too.
                if (n < 1 || n > rf::kMaxFrames - count_) return Fail("a run of frames out of range");
                // Adds the whole run in one step, with the same result as the loop below. Three
                // frames of 1/60 s are 3 * 166666 = 499998 ticks, so a clock expected at 1000 ends
                // at 500998 either way.
                if (!keep_) {
                    // Frame times are at most a second, so even the longest run cannot overflow the sum.
                    const int64_t ticks = rf::TicksOf(previous.deltaTime) * static_cast<int64_t>(n);
                    expectedClock = std::min(kMaxClockTicks, expectedClock + ticks);
                    count_ += n;
                    continue;
                }
                // Each frame gets the reading expected for it: starting at 1000 with 1/60 s
                // frames, the clocks are 1000, 167666 and 334332. None has inputs, outside events
                // or a checkpoint.
                for (uint64_t i = 0; i < n; ++i) {
                    RecordedFrame f;
                    f.deltaTime = previous.deltaTime;
                    f.clockTicks = expectedClock;
                    f.screen = previous.screen;
                    expectedClock = Advance(f.clockTicks, f.deltaTime);
                    Keep(r, std::move(f));
                }
                continue;
            }
            if ((flags & ~rf::kKnownFlags) != 0) return Fail("a frame with unknown flags");
            if (count_ >= rf::kMaxFrames) return Fail("too many frames");
            RecordedFrame f;
            f.deltaTime = previous.deltaTime;
            f.screen = previous.screen;
            if (flags & rf::kDelta) {
                f.deltaTime = in_.F32();
                if (!in_.ok()) return false;
                // NaN would slip through the two comparisons, hence the finite test. Zero is
                // allowed. The limit of one second keeps a frame's step at 10,000,000 ticks or
                // fewer.
                if (!std::isfinite(f.deltaTime) || f.deltaTime < 0 || f.deltaTime > 1)
                    return Fail("a frame time out of range");
            }
            f.clockTicks = expectedClock;
            if (flags & rf::kClock) {
                const int64_t d = in_.Signed();
                if (!in_.ok()) return false;
                // Within a century either way; beyond that the sum could leave the ticks' range.
                if (!Within(d, kCenturyTicks)) return Fail("a clock step out of range");
                // The file stores only the difference from the expected reading: if 167666 is
                // expected and the step is 34, the clock reads 167700.
                f.clockTicks += d;
                if (f.clockTicks < 0 || f.clockTicks > kMaxClockTicks)
                    return Fail("a clock reading out of range");
            }
            if ((flags & rf::kScreen) && !Screen(f.screen)) return false;
            if (flags & rf::kInputs) {
                const uint64_t n = in_.Varint();
                // A failed read yields 0, so without the ok() test it would be reported as a bad
                // count. A real 0 is refused, because the flag promises at least one event.
                if (in_.ok() && (n < 1 || n > rf::kMaxInputsPerFrame))
                    return Fail("an input count out of range");
                for (uint64_t i = 0; in_.ok() && i < n; ++i) {
                    InputEvent e;
                    if (!Input(e)) return false;
                    f.inputs.push_back(e);
                }
            }
            if (flags & rf::kOutside) {
                const uint64_t n = in_.Varint();
                if (in_.ok() && (n < 1 || n > rf::kMaxOutsidePerFrame))
                    return Fail("an outside event count out of range");
                for (uint64_t i = 0; in_.ok() && i < n; ++i) {
                    OutsideEvent e;
                    e.channel = in_.Text(rf::kMaxName);
                    // The two reads happen left to right, ticket first, which is the order in the
                    // file.
                    const uint64_t ticket = in_.Varint(), position = in_.Varint();
                    e.payload = in_.Text(rf::kMaxPayload);
                    if (in_.ok() && (ticket > std::numeric_limits<uint32_t>::max() ||
                                     position > std::numeric_limits<uint32_t>::max()))
                        return Fail("an outside event out of range");
                    e.ticket = static_cast<uint32_t>(ticket);
                    e.position = static_cast<uint32_t>(position);
                    f.outside.push_back(std::move(e));
                }
            }
            if (flags & rf::kCheckpoint)
                for (size_t i = 0; in_.ok() && i < h.hashParts.size(); ++i) f.checkpoint.push_back(in_.U64());
            // The loops above stop quietly when a read fails, so this is what keeps a half-read
            // frame from being counted or stored.
            if (!in_.ok()) return false;
            // Starts from the corrected reading, so a clock step shifts all later frames as well
            // and need not be repeated.
            expectedClock = Advance(f.clockTicks, f.deltaTime);
            previous.deltaTime = f.deltaTime;
            previous.screen = f.screen;
            Keep(r, std::move(f));
        }
        where_ = "at its end";
        const uint64_t count = in_.Varint();
        if (!in_.ok()) return false;
        // count_ includes every frame of each run, not the number of records.
        if (count != count_)
            return Fail("it says " + std::to_string(count) + " frames and holds " + std::to_string(count_));
        // Taken before the checksum is read, as the sum covers everything up to it, including the
        // end mark and frame count.
        const size_t summed = in_.offset();
        const uint64_t checksum = in_.U64();
        if (!in_.ok()) return false;
        // Once nothing follows, the checksum just read is also the file's last eight bytes, the
        // ones Read compared.
        if (!in_.atEnd()) return Fail("bytes follow its end");
        if (checksum != StateHasher::Of(bytes_.data(), summed)) {
            error_ = "it is damaged: its checksum does not match its contents";
            return false;
        }
        return true;
    }

    // Counts even when frames are not stored, since the frame limit, the end count and the places
    // named in errors depend on it.
    void Keep(Recording& r, RecordedFrame f) {
        ++count_;
        if (keep_) r.frames.push_back(std::move(f));
    }

    // Stops at the highest tick instead of passing it, so a session at the end of the range still
    // has a valid expected reading.
    int64_t Advance(int64_t clock, float delta) const {
        const int64_t next = clock + rf::TicksOf(delta);
        return next > kMaxClockTicks ? kMaxClockTicks : next;
    }

    static constexpr int64_t kMaxClockTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    // Even the highest clock plus a step of this size, about 3.19e18, fits in an int64.
    static constexpr int64_t kCenturyTicks = int64_t{100} * 366 * 86400 * rf::kTicksPerSecond;

    ByteReader in_;
    std::span<const uint8_t> bytes_;
    bool keep_;
    uint64_t count_ = 0;
    std::string error_;
    std::string where_;
};
}  // namespace

std::optional<Recording> RecordingReader::Read(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() > rf::kMaxFileBytes) {
        error = "it is larger than " + std::to_string(rf::kMaxFileBytes >> 20) + " MB";
        return std::nullopt;
    }
    // A file whose checksum holds is read whole; any other is only checked, for the reason it fails.
    bool summed = false;
    // A shorter file cannot hold a checksum, so it goes to Parse unsummed and fails there with a
    // fuller reason.
    if (bytes.size() >= 8) {
        ByteReader tail(bytes.subspan(bytes.size() - 8));
        summed = tail.U64() == StateHasher::Of(bytes.data(), bytes.size() - 8);
    }
    auto recording = Parse(bytes, summed).Run(error);
    // Parse makes the same comparison over the same bytes before it succeeds, so this is a
    // backstop: it keeps a Recording whose frames were counted but not stored from being returned.
    if (recording && !summed) {
        error = "it is damaged: its checksum does not match its contents";
        return std::nullopt;
    }
    return recording;
}

// Accepts one plain name directly under the folder: "/Quorvel.dat" passes, "/a/b" fails on its
// second slash, and "/.x" fails for its leading dot. Letters are tested by ASCII range, so the
// locale has no say.
bool RecordingReader::SafeFileName(const std::string& name) {
    if (name.size() < 2 || name.size() > 64 || name[0] != '/') return false;
    if (name == "/." || name == "/..") return false;
    for (size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return name[1] != '.';
}

std::string RecordingReader::Printable(const std::string& text) {
    static constexpr size_t kMaxShown = 80;
    std::string out;
    for (const char c : text) {
        // The limit is tested before each character, so a text of exactly 80 plain characters is
        // shown whole. An escape begun at 79 may carry the output to 83 before the dots.
        if (out.size() >= kMaxShown) {
            out += "...";
            break;
        }
        const auto u = static_cast<unsigned char>(c);
        // The backslash is escaped too, so text that merely looks like an escape cannot be
        // mistaken for one. A newline comes out as \x0a.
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

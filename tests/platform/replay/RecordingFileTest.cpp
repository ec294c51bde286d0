// The recording file: what the writer writes reads back the same, compactly, and any byte string a reader
// meets gives a recording or a one-line reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/replay/ByteReader.h"
#include "platform/replay/ByteWriter.h"
#include "platform/replay/RecordingFormat.h"
#include "platform/replay/RecordingReader.h"
#include "platform/replay/RecordingWriter.h"
#include "platform/replay/StateHasher.h"
#include "platform/time/DeviceClock.h"

namespace {
namespace rf = recording_format;

// The trailing defaults let a call give just what its event type needs. A field left out still
// gets a fixed value here, so events can later be compared whole.
InputEvent Event(InputEvent::Type type, glm::vec2 p = {}, int button = 0, int finger = 0,
                 KeyCode key = KeyCode::None) {
    InputEvent e;
    e.type = type;
    e.position = p;
    e.button = button;
    e.finger = finger;
    e.key = key;
    return e;
}

// A session with something of every kind: frame times that change, a clock that jumps, a screen that
// turns, every input type, an outside event, checkpoints, and long stretches where nothing happens.
Recording Sample() {
    Recording r;
    RecordingHeader& h = r.header;
    h.build = "quorvel test";
    h.content = "0123456789abcdef";
    // The top bit is set, so this comes back equal only if all 64 bits are kept.
    h.seed = 0xFEEDFACECAFEBEEFull;
    h.systemLanguage = "zh-Hans";
    h.clockTicks = 639031968000000000;
    // Starting from int64_t keeps the product in 64 bits. The result is below zero, so its sign
    // has to survive the file as well.
    h.zoneOffsetTicks = -int64_t{5} * 3600 * rf::kTicksPerSecond;
    h.screen = {540, 960};
    h.options = {{"test-build", "true"}, {"config-url", "http://127.0.0.1:1/config.json"}};
    // The first file holds both the lowest and the highest byte value. The second is empty and
    // must still come back as an entry, with no bytes.
    h.files = {{"/Quorvel.dat", {0, 1, 2, 255}}, {"/ABTest.dat", {}}};
    h.hashParts = {"bodies", "level"};
    h.checkpointEvery = 30;
    int64_t clock = h.clockTicks;
    float delta = 1.0f / 60.0f;
    glm::ivec2 screen = h.screen;
    using T = InputEvent::Type;
    for (int i = 0; i < 400; ++i) {
        RecordedFrame f;
        // The frame time differs for a single frame, so both the change at index 50 and the return
        // at 51 have to be recorded.
        if (i == 50) delta = 0.0213f;
        if (i == 51) delta = 1.0f / 60.0f;
        if (i == 120) clock += 3600 * rf::kTicksPerSecond;  // the player moves the date on
        // A day back straight after an hour forward: clock steps of both signs, one frame apart.
        if (i == 121) clock -= 86400 * rf::kTicksPerSecond;
        if (i == 200) screen = {960, 540};
        f.deltaTime = delta;
        f.clockTicks = clock;
        f.screen = screen;
        if (i == 10)
            f.inputs = {Event(T::PointerDown, {10.5f, 20.25f}, 0), Event(T::PointerMove, {11, 22}),
                        Event(T::PointerUp, {12, 24}, 2)};
        // The cancelled touch carries the largest 32-bit int as its finger, to try the top of that
        // field's range.
        if (i == 11)
            f.inputs = {Event(T::TouchBegin, {1, 2}, 0, 3), Event(T::TouchMove, {3, 4}, 0, 3),
                        Event(T::TouchEnd, {5, 6}, 0, 3), Event(T::TouchCancel, {7, 8}, 0, 2147483647)};
        if (i == 12)
            f.inputs = {Event(T::KeyDown, {}, 0, 0, KeyCode::Escape), Event(T::KeyUp, {}, 0, 0, KeyCode::D)};
        // The explicit length of 6 is needed: built from the bare literal, the string would stop
        // at its leading zero byte and be empty.
        if (i == 300) f.outside = {{"http", 0, 2, std::string("\0body\xff", 6)}, {"ads", 7, 0, ""}};
        // Falls on indexes 29, 59 and so on to 389, then once more on the last frame, 399, which
        // is off the 30-frame beat: 14 checkpoints. Each holds two hashes, one for each name in
        // hashParts.
        if (i % 30 == 29 || i == 399) f.checkpoint = {0x1111111111111111ull + static_cast<uint64_t>(i), 42};
        r.frames.push_back(f);
        // A frame's clock is the previous one plus that frame's own delta in ticks. Only the jumps
        // at 120 and 121 depart from this, so only they need a clock step of their own.
        clock += rf::TicksOf(delta);
    }
    return r;
}

// Compares field by field so that a failure names what differs. The ASSERTs on sizes guard the
// indexing below them; when one fails it leaves this function only, and the calling test goes on.
void ExpectSame(const Recording& a, const Recording& b) {
    EXPECT_EQ(a.header.build, b.header.build);
    EXPECT_EQ(a.header.content, b.header.content);
    EXPECT_EQ(a.header.seed, b.header.seed);
    EXPECT_EQ(a.header.systemLanguage, b.header.systemLanguage);
    EXPECT_EQ(a.header.clockTicks, b.header.clockTicks);
    EXPECT_EQ(a.header.zoneOffsetTicks, b.header.zoneOffsetTicks);
    EXPECT_EQ(a.header.screen, b.header.screen);
    EXPECT_EQ(a.header.options, b.header.options);
    ASSERT_EQ(a.header.files.size(), b.header.files.size());
    for (size_t i = 0; i < a.header.files.size(); ++i) {
        EXPECT_EQ(a.header.files[i].name, b.header.files[i].name);
        EXPECT_EQ(a.header.files[i].bytes, b.header.files[i].bytes);
    }
    EXPECT_EQ(a.header.hashParts, b.header.hashParts);
    EXPECT_EQ(a.header.checkpointEvery, b.header.checkpointEvery);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        // Counts frames from 1, as the reader's own messages do.
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const RecordedFrame &x = a.frames[i], &y = b.frames[i];
        // Exact equality on a float is meant here: the frame time must come back as the same
        // value, not a near one.
        EXPECT_EQ(x.deltaTime, y.deltaTime);
        EXPECT_EQ(x.clockTicks, y.clockTicks);
        EXPECT_EQ(x.screen, y.screen);
        EXPECT_EQ(x.inputs, y.inputs);
        EXPECT_EQ(x.outside, y.outside);
        EXPECT_EQ(x.checkpoint, y.checkpoint);
    }
}

std::optional<Recording> Read(const std::vector<uint8_t>& bytes, std::string& error) {
    return RecordingReader::Read(bytes, error);
}

TEST(RecordingFile, ReadsBackWhatWasWritten) {
    const Recording original = Sample();
    const std::vector<uint8_t> bytes = RecordingWriter::Encode(original);
    std::string error;
    const auto read = Read(bytes, error);
    ASSERT_TRUE(read) << error;
    ExpectSame(original, *read);
    // Written again, the same bytes.
    EXPECT_EQ(RecordingWriter::Encode(*read), bytes);
}

// A frame is free when its screen is unchanged, it has no events, and its clock is the previous
// clock plus the previous delta. The loop builds just such frames, starting from the header's own
// clock and screen so that even the first one differs in nothing.
TEST(RecordingFile, AFrameWhereNothingHappensCostsNothing) {
    Recording r = Sample();
    r.frames.clear();
    // The size with no frames covers the header and the end record, leaving the chunks as the only
    // growth. The bound below allows 100000 / 60 = 1666 chunks of 16 bytes, 26656 bytes in all,
    // for 100000 frames.
    const size_t headerOnly = RecordingWriter::Encode(r).size();
    int64_t clock = r.header.clockTicks;
    for (int i = 0; i < 100000; ++i) {
        RecordedFrame f;
        f.clockTicks = clock;
        f.screen = r.header.screen;
        r.frames.push_back(f);
        clock += rf::TicksOf(f.deltaTime);
    }
    // Only the chunks' own framing, a chunk a second: about a dozen bytes each.
    EXPECT_LE(RecordingWriter::Encode(r).size(), headerOnly + 100000 / 60 * 16);
}

TEST(RecordingFile, APrefixEndsWhereItWasMarked) {
    const Recording original = Sample();
    RecordingWriter writer(original.header);
    RecordingWriter::Mark mark;
    for (size_t i = 0; i < original.frames.size(); ++i) {
        writer.Append(original.frames[i]);
        // Taken after the append of index 149, so the mark has 150 frames before it, the count
        // that expected is cut to below.
        if (i == 149) mark = writer.Here();
    }
    std::string error;
    // The prefix is asked for before the whole, so this also shows that closing a file at a mark
    // leaves the writer's later frames in place.
    const auto prefix = Read(writer.Finished(mark), error);
    ASSERT_TRUE(prefix) << error;
    Recording expected = original;
    expected.frames.resize(150);
    ExpectSame(expected, *prefix);
    const auto whole = Read(writer.Finished(), error);
    ASSERT_TRUE(whole) << error;
    ExpectSame(original, *whole);
}

// A recording of one header and the given frame bytes as one chunk of `count` frames, with true
// checksums and a true end: the reader gets as far as the frame bytes before it can object.
std::vector<uint8_t> WithFrames(const std::vector<uint8_t>& frames, uint64_t count,
                                const RecordingHeader& h = Sample().header) {
    const std::vector<uint8_t> header = RecordingWriter(h).headerBytes();
    ByteWriter file;
    file.Raw(header.data(), header.size());
    // The header ends in its own 8-byte checksum. Each later checksum is computed from the one
    // before it, so this value starts the chain.
    ByteReader headerSum(std::span<const uint8_t>(header.data() + header.size() - 8, 8));
    uint64_t checksum = headerSum.U64();
    // With no frame bytes there is no chunk at all, and the end record follows the header
    // directly.
    if (!frames.empty()) {
        file.U8(rf::kChunk);
        file.Varint(count);
        file.Varint(frames.size());
        file.Raw(frames.data(), frames.size());
        // Covers the previous checksum, the frame count and the bytes, so a chunk cannot be
        // altered, moved or dropped without the next checksum failing to match.
        checksum = rf::ChunkChecksum(checksum, count, frames);
        file.U64(checksum);
    }
    // The end record is a tag, the total number of frames, and a last link of the checksum chain
    // over that total with no bytes. The same count serves the chunk and the total, so the two
    // agree even when the frame bytes hold fewer.
    file.U8(rf::kEnd);
    file.Varint(count);
    file.U64(rf::ChunkChecksum(checksum, count, {}));
    return std::move(file.bytes());
}

// Where each chunk of a file starts, and the frames before it; the end record last.
struct ChunkAt {
    size_t offset;
    uint64_t framesBefore;
};
// Walks a well-formed file by its framing alone, without looking at the frame records or checking
// a checksum. The caller must give the exact header size, since the first chunk's tag is expected
// right after it.
std::vector<ChunkAt> Chunks(const std::vector<uint8_t>& file, size_t headerBytes) {
    std::vector<ChunkAt> chunks;
    ByteReader in(file);
    for (size_t i = 0; i < headerBytes; ++i) in.U8();
    uint64_t frames = 0;
    while (in.ok()) {
        // Noted before the tag is read, so the end record gets an entry too, and its framesBefore
        // is the total. Three chunks therefore give four entries.
        chunks.push_back({in.offset(), frames});
        if (in.U8() != rf::kChunk) break;
        frames += in.Varint();
        const uint64_t length = in.Varint();
        // Steps over the frame bytes and the 8 bytes of checksum behind them.
        for (uint64_t i = 0; i < length + 8; ++i) in.U8();
    }
    return chunks;
}

struct BadCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;  // a part of the reason
};

// Takes ints so that flags, letters and plain byte values can share one list; each is cut to its
// low 8 bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(RecordingFile, RefusesWhatItCannotReadWithOneLine) {
    const std::vector<uint8_t> good = RecordingWriter::Encode(Sample());
    std::vector<uint8_t> versionThree = good;
    // The version stands right after the 8-byte magic. The header's checksum is left as it was, so
    // the message expected below also requires the version to be judged before the checksum.
    versionThree[8] = 3;
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0x40;
    // These three headers go through the writer, so their checksums are right and the reader has
    // to object to the value itself.
    RecordingHeader badName = Sample().header;
    badName.files = {{"/../Quorvel.dat", {1}}};
    RecordingHeader lineName = Sample().header;
    lineName.files = {{"/a\nb", {1}}};
    RecordingHeader badScreen = Sample().header;
    badScreen.screen = {0, 960};
    const std::string png = "\x89PNG\r\n\x1a\n";
    // The cases built from frame bytes also carry matching checksums, so each must be refused for
    // its own fault and not as damage. In the case of disagreeing counts, the chunk claims 4
    // frames while its one run covers 3.
    const BadCase cases[] = {
        {"empty", {}, "not a quorvel recording"},
        {"a picture", std::vector<uint8_t>(png.begin(), png.end()), "not a quorvel recording"},
        {"text", Bytes({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}), "not a quorvel recording"},
        {"another format version", versionThree, "format version 3"},
        {"cut after the magic", std::vector<uint8_t>(good.begin(), good.begin() + 8), "ends early"},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 40), "ends early"},
        {"bytes after the end", trailing, "bytes follow its end"},
        {"a flipped bit", flipped, "damaged"},
        {"an unsafe file name", WithFrames({}, 0, badName), "embedded file named"},
        {"a file name that breaks the line", WithFrames({}, 0, lineName), "named \"/a\\x0ab\""},
        {"an empty screen", WithFrames({}, 0, badScreen), "screen size"},
        {"unknown flags", WithFrames(Bytes({0x40}), 1), "unknown flags"},
        {"a run of no frames", WithFrames(Bytes({rf::kRun, 0}), 1), "run of frames"},
        {"a run past its chunk", WithFrames(Bytes({rf::kRun, 0xff, 0xff, 0xff, 0xff, 0x0f}), 1),
         "run of frames"},
        {"a chunk of no frames", WithFrames(Bytes({rf::kRun, 1}), 0), "frame count or length"},
        {"an unknown input type", WithFrames(Bytes({rf::kInputs, 1, 99}), 1), "unknown type 99"},
        {"a key past the last", WithFrames(Bytes({rf::kInputs, 1, 7, 200}), 1), "key out of range"},
        {"a negative frame time", WithFrames(Bytes({rf::kDelta, 0, 0, 0x80, 0xbf}), 1), "frame time"},
        {"a position that is not a number",
         WithFrames(Bytes({rf::kInputs, 1, 2, 0, 0, 0xc0, 0x7f, 0, 0, 0, 0}), 1), "position"},
        {"no inputs in an input frame", WithFrames(Bytes({rf::kInputs, 0}), 1), "input count"},
        {"a clock step past a century",
         WithFrames(Bytes({rf::kClock, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}), 1),
         "clock step"},
        {"a payload longer than the file",
         WithFrames(Bytes({rf::kOutside, 1, 4, 'h', 't', 't', 'p', 0, 0, 0xff, 0x7f}), 1),
         "runs past its chunk"},
        {"a frame count that disagrees", WithFrames(Bytes({rf::kRun, 3}), 4), "says 4 frames and holds 3"},
        {"no chunk where one starts",
         [&] {
             // The end record here is 10 bytes: the tag, a one-byte count of 0 and 8 of checksum.
             // Inserting 10 bytes before the end puts the stray byte just where a chunk or the end
             // should start.
             std::vector<uint8_t> f = WithFrames({}, 0);
             f.insert(f.end() - 10, 0x42);
             return f;
         }(),
         "no chunk starts there"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(Read(c.bytes, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Holds for the file name with a newline in it too: text taken from the file must not
        // break the message into two lines.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// A session killed at any byte leaves a file of its complete chunks; a change anywhere in a closed file is
// refused, or at worst (a chunk's length made to reach past the end, the end made a chunk's start) reads
// as a session cut short there.
TEST(RecordingFile, EveryCutReadsToItsCompleteChunksAndEveryChangedByteIsCaught) {
    // Kept short because every length and every byte of the file is tried below, each with a fresh
    // read.
    Recording small = Sample();
    small.frames.resize(140);
    small.header.files.clear();
    const std::vector<uint8_t> good = RecordingWriter::Encode(small);
    const size_t headerBytes = RecordingWriter(small.header).headerBytes().size();
    const std::vector<ChunkAt> chunks = Chunks(good, headerBytes);
    ASSERT_EQ(chunks.size(), 3u + 1) << "about a second of frames a chunk";
    std::string error;
    ASSERT_TRUE(Read(good, error)) << error;
    for (size_t n = 0; n < good.size(); ++n) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        auto reader = RecordingReader::Open(cut, error);
        // Without a complete header there is nothing to replay, so the file is refused with a
        // reason. From headerBytes on it opens, at first with no frames.
        if (n < headerBytes) {
            ASSERT_FALSE(reader) << "cut at " << n;
            ASSERT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(reader) << "cut at " << n << ": " << error;
        EXPECT_FALSE(reader->closed());
        // The last chunk start at or before the cut tells how many frames were complete. A cut
        // exactly at the second chunk's offset keeps the first chunk; a cut inside the end record
        // keeps all 140 frames.
        uint64_t complete = 0;
        for (const ChunkAt& c : chunks)
            if (c.offset <= n) complete = c.framesBefore;
        ASSERT_EQ(reader->frameCount(), complete) << "cut at " << n;
    }
    // Three changes to each byte: the lowest bit, the highest bit and all of them. The highest is
    // the one that says whether a varint goes on, so changing it can shift where everything after
    // it is read.
    for (size_t i = 0; i < good.size(); ++i)
        for (const uint8_t flip : {0x01, 0x80, 0xff}) {
            std::vector<uint8_t> changed = good;
            changed[i] ^= flip;
            auto reader = RecordingReader::Open(changed, error);
            if (reader) {
                // A changed file may open as a session cut short, but it must not pass for a
                // closed one or show more frames than were written.
                ASSERT_FALSE(reader->closed()) << "byte " << i << " ^ " << int(flip);
                ASSERT_LE(reader->frameCount(), small.frames.size()) << "byte " << i << " ^ " << int(flip);
            }
        }
}

TEST(RecordingFile, ADamagedChunkWithMoreAfterItIsRefusedByNumber) {
    Recording small = Sample();
    small.header.files.clear();
    std::vector<uint8_t> file = RecordingWriter::Encode(small);
    const std::vector<ChunkAt> chunks = Chunks(file, RecordingWriter(small.header).headerBytes().size());
    // At least four chunks and the end record, so that the second chunk, damaged below, has more
    // after it.
    ASSERT_GE(chunks.size(), 4u + 1);
    // A byte inside the second chunk's records.
    file[chunks[1].offset + 6] ^= 0x10;
    std::string error;
    EXPECT_FALSE(RecordingReader::Open(file, error));
    // Both numbers in the message count from 1, hence index 1 is chunk 2 and framesBefore gets one
    // added. If the first chunk held 60 frames, it would say frame 61.
    EXPECT_NE(error.find("chunk 2 (from frame " + std::to_string(chunks[1].framesBefore + 1) +
                         ") does not match its checksum"),
              std::string::npos)
        << error;
    // The same chunk torn as the last of a file the session never closed: the frames before it stand.
    file.resize(chunks[2].offset);
    const auto reader = RecordingReader::Open(file, error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->frameCount(), chunks[1].framesBefore);
}

// Ties two separate range checks together: an offset that DeviceClock::Parse accepts must be
// readable from a recording, and one it refuses must be refused there too.
TEST(RecordingFile, TheZoneRangeIsTheClockOptionsRange) {
    const struct {
        const char* clock;
        bool accepted;
    } cases[] = {{"2027-01-05T08:00:00+14:59", true},
                 {"2027-01-05T08:00:00-14:59", true},
                 {"2027-01-05T08:00:00+15:00", false},
                 {"2027-01-05T08:00:00-15:00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        const auto setting = DeviceClock::Parse(c.clock);
        ASSERT_EQ(setting.has_value(), c.accepted);
        Recording r = Sample();
        r.frames.resize(3);
        // Parse gives no offset for the refused rows, so 15 hours is built by hand. The date and
        // time take 19 characters, which puts the sign at index 19.
        r.header.zoneOffsetTicks = setting ? setting->localOffset->Ticks()
                                           : (c.clock[19] == '-' ? -1 : 1) * 15 * 3600 * rf::kTicksPerSecond;
        std::string error;
        EXPECT_EQ(Read(RecordingWriter::Encode(r), error).has_value(), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find("zone out of range"), std::string::npos) << error;
        }
    }
}

// The cases pin down the rule: one leading slash, then a single name that does not begin with a
// dot and has no further slash, backslash, space or non-ASCII byte.
TEST(RecordingFile, EmbeddedFilesKeepToPlainNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {{"/Quorvel.dat", true}, {"/notifications.json", true},
                 {"/a-b_c.1", true},     {"Quorvel.dat", false},
                 {"/", false},           {"/..", false},
                 {"/../x", false},       {"/a/b", false},
                 {"/.hidden", false},    {"/a b", false},
                 {"/a\\b", false},       {"/\xc3\xa9", false}};
    for (const auto& c : cases) EXPECT_EQ(RecordingReader::SafeFileName(c.name), c.safe) << c.name;
}

TEST(RecordingFile, TextsFromAFileShowWithoutControlCharacters) {
    EXPECT_EQ(RecordingReader::Printable("quorvel 0123abc-dirty"), "quorvel 0123abc-dirty");
    // The backslash is escaped as well; otherwise a file containing the characters \x0a would show
    // the same as one containing a newline.
    EXPECT_EQ(RecordingReader::Printable("a\nb\x1b[2Jc\\"), "a\\x0ab\\x1b[2Jc\\x5c");
    EXPECT_EQ(RecordingReader::Printable("\xc3\xa9"), "\\xc3\\xa9");
    // Long text is cut to 80 characters with dots after it, so a file cannot flood the message.
    EXPECT_EQ(RecordingReader::Printable(std::string(500, 'x')), std::string(80, 'x') + "...");
}
}  // namespace

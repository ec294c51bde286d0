#pragma once
// The recording file's layout, shared by its writer and reader. Little-endian throughout.
//
//   magic "\x89QVREC\r\n", u16 format version
//   header: build, content, u64 seed, language, clock and zone (zigzag), screen, options, embedded files,
//           hash part names, checkpoint interval (strings and byte runs are varint-length-prefixed),
//           then u64 checksum (StateHasher) of every byte before it
//   chunks, about a second of frames each, appended as the session goes: kChunk, varint frame count,
//           varint length, that many bytes of frame records, u64 checksum (ChunkChecksum) chained to the
//           checksum before it, so that chunks cannot be dropped, repeated or reordered unseen
//   frames: one record each, a flags byte and what the flags announce, every field relative to the frame
//           before (the first frame's "before" is the header), across chunks too:
//     kDelta       f32 frame time (otherwise the previous one)
//     kClock       zigzag ticks the wall clock differs from "previous reading + previous frame time"
//     kScreen      varint width, height
//     kInputs      varint count, then per event: u8 type and its fields
//     kOutside     varint count, then per event: channel, varint ticket, varint position, payload
//     kCheckpoint  u64 per hash part
//   a run of frames with nothing to say is one record: kRun, varint count (a run stays within its chunk)
//   end: kEnd, varint frame count, u64 ChunkChecksum of the last checksum, that count and no bytes
//
// A file without its end is a session that ended without closing it (a crash, a kill, a power cut): its
// complete chunks are its frames, and a last chunk cut short or torn is left out. A damaged chunk with
// more of the file after it is damage, not an ending, and the file is refused.
//
// Version 2 streams in chunks; version 1 held one checksum for the whole file. A reader refuses other
// versions rather than guess at them.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/replay/StateHasher.h"

namespace recording_format {
constexpr std::string_view kMagic{"\x89QVREC\r\n", 8};
constexpr uint16_t kVersion = 2;

enum Flags : uint8_t {
    kDelta = 1,
    kClock = 2,
    kScreen = 4,
    kInputs = 8,
    kOutside = 16,
    kCheckpoint = 32,
    kKnownFlags = 63,
    kRun = 0x80,
};

// What may stand where a chunk starts.
enum Records : uint8_t {
    kChunk = 0xFE,
    kEnd = 0xFF,
};

// Pure arithmetic on its arguments, so a fatal-signal handler may call it.
inline uint64_t ChunkChecksum(uint64_t previous, uint64_t frames, std::span<const uint8_t> body) {
    StateHasher h;
    h.Add(previous);
    h.Add(frames);
    h.Add(static_cast<uint64_t>(body.size()));
    h.Bytes(body.data(), body.size());
    return h.digest();
}

constexpr float kFirstDelta = 1.0f / 60.0f;
constexpr int64_t kTicksPerSecond = 10'000'000;

// Ticks the device clock moves for a frame time, as DeviceClock::Advance(double) counts them.
inline int64_t TicksOf(float seconds) {
    return static_cast<int64_t>(static_cast<double>(seconds) * static_cast<double>(kTicksPerSecond));
}

// Limits a reader holds a file to, so that no field can make it allocate without bound.
constexpr size_t kMaxFileBytes = size_t{512} << 20;
constexpr size_t kMaxName = 256;
constexpr size_t kMaxOptions = 64;
constexpr size_t kMaxOptionValue = 4096;
constexpr size_t kMaxFiles = 16;
constexpr size_t kMaxEmbeddedBytes = size_t{16} << 20;
constexpr size_t kMaxHashParts = 16;
// About nine and a half hours at 60 frames a second; a longer session goes on unrecorded.
constexpr uint64_t kMaxFrames = uint64_t{1} << 21;
constexpr uint64_t kMaxInputsPerFrame = 4096;
constexpr uint64_t kMaxOutsidePerFrame = 256;
constexpr size_t kMaxPayload = size_t{16} << 20;
constexpr int kMaxScreenSide = 16384;
// Frames of one chunk: a second's worth at any frame rate a player meets, with room for a slow machine.
constexpr uint64_t kMaxChunkFrames = 4096;
}  // namespace recording_format

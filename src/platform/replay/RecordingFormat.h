#pragma once
// The recording file's layout, shared by its writer and reader. Little-endian throughout.
//
//   magic "\x89QVREC\r\n", u16 format version
//   header: build, content, u64 seed, language, clock and zone (zigzag), screen, options, embedded files,
//           hash part names, checkpoint interval (strings and byte runs are varint-length-prefixed)
//   frames: one record each, a flags byte and what the flags announce, every field relative to the frame
//           before (the first frame's "before" is the header):
//     kDelta       f32 frame time (otherwise the previous one)
//     kClock       zigzag ticks the wall clock differs from "previous reading + previous frame time"
//     kScreen      varint width, height
//     kInputs      varint count, then per event: u8 type and its fields
//     kOutside     varint count, then per event: channel, varint ticket, varint position, payload
//     kCheckpoint  u64 per hash part
//   a run of frames with nothing to say is one record: kRun, varint count
//   end: kEnd, varint frame count, u64 checksum (StateHasher) of every byte before it
//
// Version 1 is the first. A reader refuses other versions rather than guess at them.

#include <cstdint>
#include <string_view>

namespace recording_format {
constexpr std::string_view kMagic{"\x89QVREC\r\n", 8};
constexpr uint16_t kVersion = 1;

enum Flags : uint8_t {
    kDelta = 1,
    kClock = 2,
    kScreen = 4,
    kInputs = 8,
    kOutside = 16,
    kCheckpoint = 32,
    kKnownFlags = 63,
    kRun = 0x80,
    kEnd = 0xFF,
};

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
// About nine and a half hours at 60 frames a second; a replay holds every frame in memory.
constexpr uint64_t kMaxFrames = uint64_t{1} << 21;
constexpr uint64_t kMaxInputsPerFrame = 4096;
constexpr uint64_t kMaxOutsidePerFrame = 256;
constexpr size_t kMaxPayload = size_t{16} << 20;
constexpr int kMaxScreenSide = 16384;
}  // namespace recording_format

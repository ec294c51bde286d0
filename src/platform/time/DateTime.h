#pragma once
// A calendar instant as the save files store it: 100 ns ticks since 0001-01-01 00:00 in the low 62 bits
// and a kind (unspecified, UTC, local) in the top two. The raw word is kept as read, so a value loaded
// from a file is written back bit for bit. Comparisons use the ticks alone.

#include <compare>
#include <cstdint>

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
    static constexpr int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

    // The stored 64-bit word; kind 3 (a local time in an ambiguous daylight-saving hour) reads as local.
    uint64_t data = 0;

    constexpr DateTime() = default;
    constexpr DateTime(int64_t ticks, DateTimeKind kind)
        : data((static_cast<uint64_t>(ticks) & kTicksMask) | (static_cast<uint64_t>(kind) << 62)) {}
    static constexpr DateTime FromData(uint64_t raw) {
        DateTime d;
        d.data = raw;
        return d;
    }

    constexpr int64_t Ticks() const { return static_cast<int64_t>(data & kTicksMask); }
    constexpr DateTimeKind Kind() const {
        const auto k = static_cast<uint8_t>(data >> 62);
        return k >= 2 ? DateTimeKind::Local : static_cast<DateTimeKind>(k);
    }
    constexpr DateTime AddTicks(int64_t ticks) const { return DateTime(Ticks() + ticks, Kind()); }
    constexpr DateTime AddSeconds(double s) const {
        return AddTicks(static_cast<int64_t>(s * static_cast<double>(kTicksPerSecond)));
    }
    constexpr DateTime AddDays(double days) const {
        return AddTicks(static_cast<int64_t>(days * static_cast<double>(kTicksPerDay)));
    }

    // The wall clock of this machine (local kind, local ticks) and the UTC clock.
    static DateTime Now();
    static DateTime UtcNow();

    friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks() == b.Ticks(); }
    friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.Ticks() <=> b.Ticks();
    }
};

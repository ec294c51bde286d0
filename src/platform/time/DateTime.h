#pragma once
// A calendar instant as the save files store it: 100 ns ticks since 0001-01-01 00:00 in the low 62 bits
// and a kind (unspecified, UTC, local) in the top two. The raw word is kept as read, so a value loaded
// from a file is written back bit for bit. Comparisons use the ticks alone.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/TimeSpan.h"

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
    constexpr DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

    // The device clock (platform/time/DeviceClock.h): local wall time (local kind) and UTC.
    static DateTime Now();
    static DateTime UtcNow();

    // A proleptic Gregorian date and time of day; empty when a field is out of range (years 1 to 9999).
    static std::optional<DateTime> FromCivil(int year, int month, int day, int hour, int minute, int second,
                                             DateTimeKind kind);
    // "yyyy-MM-ddTHH:mm:ss" (no fraction, no zone); ticks past the year 9999 print as that year's end.
    std::string ToIsoString() const;

    // The span between two instants, by their ticks alone (as comparisons are).
    friend constexpr TimeSpan operator-(const DateTime& a, const DateTime& b) {
        return TimeSpan(a.Ticks() - b.Ticks());
    }

    friend constexpr bool operator==(const DateTime& a, const DateTime& b) { return a.Ticks() == b.Ticks(); }
    friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.Ticks() <=> b.Ticks();
    }
};

/*
 * Turns calendar fields into ticks and ticks back into text, both by way of a day count. The
 * arithmetic counts days from 1970-01-01 in years that start in March, and kUnixEpochDays shifts
 * that count to and from 0001-01-01, where ticks begin. The current time comes from DeviceClock.
 */
#include "platform/time/DateTime.h"

#include <cstdio>

#include "platform/time/DeviceClock.h"

namespace {
// Days from 0001-01-01 to the Unix epoch.
constexpr int64_t kUnixEpochDays = 719162;

// Days since 1970-01-01 of a proleptic Gregorian date (the year shifted to start in March).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // January and February belong to the year before, which puts the leap day last: 2024-02-29 is
    // counted in 2023.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: for 29 February, (153 * 11 + 2) / 5 is 337, and adding 28 gives 365.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}
}  // namespace

DateTime DateTime::UtcNow() {
    return DeviceClock::UtcNow();
}

DateTime DateTime::Now() {
    return DeviceClock::Now();
}

std::optional<DateTime> DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                                            DateTimeKind kind) {
    // The month is checked before DaysInMonth uses it as an index, so the order of these tests
    // matters.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const int64_t days = DaysFromCivil(year, month, day) + kUnixEpochDays;
    const int64_t seconds = days * 86'400 + hour * 3'600 + minute * 60 + second;
    return DateTime(seconds * kTicksPerSecond, kind);
}

std::string DateTime::ToIsoString() const {
    const int64_t ticks = Ticks() > kMaxTicks ? kMaxTicks : Ticks();
    int64_t days = ticks / kTicksPerDay - kUnixEpochDays;
    const int64_t rest = ticks % kTicksPerDay / kTicksPerSecond;
    // Civil date of a day count since 1970-01-01.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months since March, undoing DaysFromCivil: day 365 gives 1827 / 153 = 11, then day 365 - 337
    // + 1 = 29 and month 2.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return buf;
}

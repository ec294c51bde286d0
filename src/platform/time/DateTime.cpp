#include "platform/time/DateTime.h"

#include <chrono>
#include <ctime>

namespace {
// Ticks from 0001-01-01 to the Unix epoch.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

int64_t UtcTicksNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}
}  // namespace

DateTime DateTime::UtcNow() {
    return DateTime(UtcTicksNow(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    const int64_t utc = UtcTicksNow();
    const std::time_t seconds = static_cast<std::time_t>((utc - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    return DateTime(utc + static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond, DateTimeKind::Local);
}

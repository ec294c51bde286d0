/*
 * Keeps one device clock for the whole process: a single state behind one mutex, from which wall
 * and monotonic readings are worked out on demand. Set, Jump, Advance, Freeze, Resume and Reset
 * change only offsets or stored values, never the machine's clock. A pin covers the wall reading
 * for UtcNow and Now, while Sample and the monotonic reading look past it. Parse turns text into a
 * Setting without touching the clock, and Apply then installs it.
 */
#include "platform/time/DeviceClock.h"

#include <cassert>
#include <chrono>
#include <ctime>
#include <mutex>

namespace {
// Ticks from 0001-01-01 to the Unix epoch.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

int64_t MachineUtcTicks() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // A tick is 100 ns, so nanoseconds since 1970 are divided by 100 before the epoch's ticks are
    // added.
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

double MachineSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// While running, a reading is the machine's plus an offset; while frozen it is the stored value.
struct State {
    // The flag chooses which pair counts: the offsets while running, the frozen values while
    // stopped. Freeze and Resume carry the readings from one pair to the other.
    bool frozen = false;
    int64_t wallOffset = 0;
    int64_t frozenWall = 0;
    double monoOffset = 0;
    double frozenMono = 0;
    std::optional<TimeSpan> localOffset;
    std::optional<int64_t> pinnedWall;

    // What the game reads: the pin if there is one.
    int64_t Read() const { return pinnedWall ? *pinnedWall : Wall(); }
    int64_t Wall() const { return frozen ? frozenWall : MachineUtcTicks() + wallOffset; }
    double Mono() const { return frozen ? frozenMono : MachineSeconds() + monoOffset; }
};

std::mutex gMutex;
State gState;

// The zone is looked up for the given instant, so daylight saving follows that date and not
// today's. At +01:00, tm_gmtoff is 3600 and the result 36,000,000,000 ticks; a failed lookup
// counts as UTC.
TimeSpan MachineZoneOffset(int64_t utcTicks) {
    const auto seconds = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / DateTime::kTicksPerSecond);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return TimeSpan();
    return TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond);
}

// DateTime's constructor masks ticks to 62 bits, so a negative count would turn into a huge one;
// readings are held to the calendar's range first.
int64_t ClampTicks(int64_t ticks) {
    return ticks < 0 ? 0 : ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks;
}
}  // namespace

DateTime DeviceClock::UtcNow() {
    std::lock_guard lock(gMutex);
    return DateTime(ClampTicks(gState.Read()), DateTimeKind::Utc);
}

DateTime DeviceClock::Sample() {
    std::lock_guard lock(gMutex);
    return DateTime(ClampTicks(gState.Wall()), DateTimeKind::Utc);
}

void DeviceClock::Pin(DateTime utc) {
    std::lock_guard lock(gMutex);
    gState.pinnedWall = utc.Ticks();
}

void DeviceClock::Unpin() {
    std::lock_guard lock(gMutex);
    gState.pinnedWall.reset();
}

bool DeviceClock::pinned() {
    std::lock_guard lock(gMutex);
    return gState.pinnedWall.has_value();
}

DateTime DeviceClock::Now() {
    int64_t utc = 0;
    std::optional<TimeSpan> offset;
    {
        std::lock_guard lock(gMutex);
        utc = ClampTicks(gState.Read());
        offset = gState.localOffset;
    }
    // The instant and the offset were copied under one lock, so they belong together; the system's
    // zone lookup needs no lock of ours.
    const TimeSpan zone = offset ? *offset : MachineZoneOffset(utc);
    // Adding the zone can cross either end again: tick 0 at -01:00 would be negative and reads as
    // 0.
    return DateTime(ClampTicks(utc + zone.Ticks()), DateTimeKind::Local);
}

TimeSpan DeviceClock::LocalOffset(DateTime utc) {
    std::optional<TimeSpan> offset;
    {
        std::lock_guard lock(gMutex);
        offset = gState.localOffset;
    }
    return offset ? *offset : MachineZoneOffset(utc.Ticks());
}

double DeviceClock::MonotonicSeconds() {
    std::lock_guard lock(gMutex);
    return gState.Mono();
}

void DeviceClock::Set(DateTime utc) {
    std::lock_guard lock(gMutex);
    // An existing pin moves along, but Set never creates one.
    if (gState.pinnedWall) gState.pinnedWall = utc.Ticks();
    if (gState.frozen)
        gState.frozenWall = utc.Ticks();
    else
        gState.wallOffset = utc.Ticks() - MachineUtcTicks();
}

void DeviceClock::Jump(TimeSpan by) {
    std::lock_guard lock(gMutex);
    // The stored sums are not clamped, only the readings are.
    if (gState.pinnedWall) *gState.pinnedWall += by.Ticks();
    if (gState.frozen)
        gState.frozenWall += by.Ticks();
    else
        gState.wallOffset += by.Ticks();
}

void DeviceClock::Advance(TimeSpan by) {
    assert(by.Ticks() >= 0 && "time only passes forward; use Jump to set the device's date back");
    // Where asserts are compiled out, a negative span is ignored here, which keeps the monotonic
    // reading from going back.
    if (by.Ticks() < 0) return;
    std::lock_guard lock(gMutex);
    const double seconds = by.TotalSeconds();
    if (gState.pinnedWall) *gState.pinnedWall += by.Ticks();
    if (gState.frozen) {
        gState.frozenWall += by.Ticks();
        gState.frozenMono += seconds;
    } else {
        gState.wallOffset += by.Ticks();
        gState.monoOffset += seconds;
    }
}

void DeviceClock::Advance(double seconds) {
    // Cut to whole ticks before either clock moves, so both advance by the same span: 0.5 becomes
    // 5,000,000 ticks.
    Advance(TimeSpan(static_cast<int64_t>(seconds * static_cast<double>(TimeSpan::kTicksPerSecond))));
}

void DeviceClock::Freeze() {
    std::lock_guard lock(gMutex);
    if (gState.frozen) return;
    // Both values must be taken before the flag is set, since Wall() and Mono() return the stored
    // values once it is. Wall() rather than Read() keeps a pin out of the frozen time.
    gState.frozenWall = gState.Wall();
    gState.frozenMono = gState.Mono();
    gState.frozen = true;
}

void DeviceClock::Resume() {
    std::lock_guard lock(gMutex);
    if (!gState.frozen) return;
    // The offsets make the first running readings equal the frozen ones: frozen at 100 s with the
    // machine at 130 s gives -30 s.
    gState.wallOffset = gState.frozenWall - MachineUtcTicks();
    gState.monoOffset = gState.frozenMono - MachineSeconds();
    gState.frozen = false;
}

bool DeviceClock::frozen() {
    std::lock_guard lock(gMutex);
    return gState.frozen;
}

void DeviceClock::SetLocalOffset(std::optional<TimeSpan> offset) {
    std::lock_guard lock(gMutex);
    gState.localOffset = offset;
}

void DeviceClock::Reset() {
    std::lock_guard lock(gMutex);
    // Taken before the flag is cleared, because a frozen clock's reading is the stored value.
    const double mono = gState.Mono();
    gState.frozen = false;
    gState.wallOffset = 0;
    gState.localOffset.reset();
    gState.pinnedWall.reset();
    // A reading of the monotonic clock never goes back, even across a reset.
    gState.monoOffset = mono - MachineSeconds();
}

std::optional<DeviceClock::Setting> DeviceClock::Parse(const std::string& text) {
    // Digits only where the pattern has them: no signs, spaces or short fields slip through.
    const char* pattern = "dddd-dd-ddTdd:dd:dd";
    // The length check comes first, as the loop reads 19 characters without looking for the end.
    if (text.size() < 19) return std::nullopt;
    for (size_t k = 0; k < 19; ++k) {
        const bool wantDigit = pattern[k] == 'd';
        const bool isDigit = text[k] >= '0' && text[k] <= '9';
        if (wantDigit != isDigit || (!wantDigit && text[k] != pattern[k])) return std::nullopt;
    }
    const auto number = [&](size_t at, size_t length) {
        int n = 0;
        for (size_t k = at; k < at + length; ++k) n = n * 10 + (text[k] - '0');
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int used = 19;
    size_t i = static_cast<size_t>(used);
    // A fraction of a second, down to the tick (seven digits).
    int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        // Each digit is worth a tenth of the one before: ".25" adds 2 x 1,000,000 and 5 x 100,000,
        // so 2,500,000 ticks.
        int64_t scale = TimeSpan::kTicksPerSecond;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // The seventh digit is worth one tick; an eighth would scale to zero, so the text is
            // refused rather than rounded.
            if (++digits > 7) return std::nullopt;
            scale /= 10;
            fraction += (text[i] - '0') * scale;
            ++i;
        }
        if (digits == 0) return std::nullopt;
    }
    std::optional<TimeSpan> offset;
    // The zone must end the text, so anything after it, or no zone at all, is refused.
    if (i + 1 == text.size() && text[i] == 'Z') {
        // UTC; the device keeps the machine's zone.
    } else if (i + 6 == text.size() && (text[i] == '+' || text[i] == '-') && text[i + 3] == ':') {
        const auto digit = [&](size_t k) { return text[k] >= '0' && text[k] <= '9'; };
        if (!digit(i + 1) || !digit(i + 2) || !digit(i + 4) || !digit(i + 5)) return std::nullopt;
        const int oh = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
        const int om = (text[i + 4] - '0') * 10 + (text[i + 5] - '0');
        const int sign = text[i] == '-' ? -1 : 1;
        if (om > 59 || oh * TimeSpan::kTicksPerHour + om * TimeSpan::kTicksPerMinute > kMaxZoneOffsetTicks)
            return std::nullopt;
        // The sign goes on both parts: "-03:30" is -3 hours and -30 minutes.
        offset = TimeSpan(sign * oh, sign * om, 0);
    } else {
        return std::nullopt;
    }
    // The pattern lets month 13 through; FromCivil refuses it. The kind given here is not kept, as
    // only the ticks are used.
    const auto local = DateTime::FromCivil(year, month, day, hour, minute, second, DateTimeKind::Utc);
    if (!local) return std::nullopt;
    // Local time is UTC plus the offset, so the offset is taken away. That can leave the calendar
    // near its ends: 0001-01-01T00:00:00+01:00 falls before tick 0 and is refused.
    const int64_t utc = local->Ticks() + fraction - (offset ? offset->Ticks() : 0);
    if (utc < 0 || utc > DateTime::kMaxTicks) return std::nullopt;
    return Setting{DateTime(utc, DateTimeKind::Utc), offset};
}

void DeviceClock::Apply(const Setting& setting) {
    // An empty offset also clears one set earlier, so a "Z" instant returns the device to the
    // machine's zone.
    SetLocalOffset(setting.localOffset);
    Set(setting.utc);
}

#pragma once
// The device's clock: the one place the game learns the date and how much real time has passed.
// DateTime::UtcNow() and DateTime::Now() read it, and the runners take their frame times from it.
//
// Two readings: the wall clock (UTC, and local time through the device's zone offset) and a monotonic
// count of seconds. By default both follow the machine. Set() and Jump() move the wall clock, as a player
// changing the device's date does; the monotonic reading never jumps and never runs backward. Freeze()
// stops both, so that only Advance() moves them: tests, and the headless fast runner, which steps the
// device by exactly each frame's time so that a seeded run replays.
//
// A recording or a replay pins the wall clock for each frame: while pinned, UtcNow() and Now() read the
// pinned instant whatever the machine's clock does, so every read in a frame sees the one reading the
// recording keeps. Set, Jump and Advance move the pinned instant with the clock beneath it.
//
// Thread-safe: every function may be called from any thread, and each reading is one consistent snapshot.
// A reading costs one uncontended lock and one read of the machine's clock.

#include <optional>
#include <string>

#include "platform/time/DateTime.h"
#include "platform/time/TimeSpan.h"

class DeviceClock {
public:
    static DateTime UtcNow();
    // Local wall time, local kind.
    static DateTime Now();
    // Local minus UTC at `utc`: the set offset if there is one, otherwise the machine's time zone.
    static TimeSpan LocalOffset(DateTime utc);
    // Seconds since an arbitrary start; for measuring frames and waits, never for dates.
    static double MonotonicSeconds();

    // The wall clock reads `utc` now and runs on from there (or stays there while frozen).
    static void Set(DateTime utc);
    // Moves the wall clock forward or back by `by`; the monotonic reading stays.
    static void Jump(TimeSpan by);
    // Time passes: both readings move on by `by`, which must not be negative.
    static void Advance(TimeSpan by);
    static void Advance(double seconds);
    // Stops both readings where they are, or lets them run on from there.
    static void Freeze();
    static void Resume();
    static bool frozen();
    // The wall clock as it runs beneath a pin (as UtcNow() reads it when nothing is pinned).
    static DateTime Sample();
    static void Pin(DateTime utc);
    static void Unpin();
    static bool pinned();

    // The widest zone offset either way, for every reader of one (--clock, a recording): the furthest zones
    // keep ±14:00, and an offset's minutes run to 59.
    static constexpr int64_t kMaxZoneOffsetTicks =
        14 * TimeSpan::kTicksPerHour + 59 * TimeSpan::kTicksPerMinute;
    // A fixed zone offset for local time, or the machine's zone (empty).
    static void SetLocalOffset(std::optional<TimeSpan> offset);
    // Follows the machine again: running, the machine's date and zone. The monotonic reading stays
    // continuous.
    static void Reset();

    // The command line's form of an instant: "2027-01-05T08:00:00Z", or with an offset
    // "2027-01-05T09:00:00+01:00", which also becomes the device's zone offset. Seconds may carry a
    // fraction. Empty when the text is not such an instant.
    struct Setting {
        DateTime utc;
        std::optional<TimeSpan> localOffset;
    };
    static std::optional<Setting> Parse(const std::string& text);
    static void Apply(const Setting& setting);
};

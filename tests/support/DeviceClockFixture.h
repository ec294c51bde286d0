#pragma once
// The device clock held still at a chosen instant for one test, in a fixed zone, and moved only by the
// test: forward as time passing, forward or back as a player setting the device's date. The next test,
// and a new engine that is no restart on the same device (EngineTest::Restart), are back on the
// machine's clock.

#include <optional>

#include "platform/time/DateTime.h"
#include "platform/time/DeviceClock.h"
#include "platform/time/TimeSpan.h"

class DeviceClockFixture {
public:
    static constexpr DateTime kStart{639031968000000000, DateTimeKind::Utc};  // 2026-01-05 08:00:00 UTC

    explicit DeviceClockFixture(DateTime utc = kStart, TimeSpan zone = TimeSpan(1, 0, 0)) {
        DeviceClock::Freeze();
        DeviceClock::SetLocalOffset(zone);
        DeviceClock::Set(utc);
    }
    DeviceClockFixture(const DeviceClockFixture&) = delete;
    DeviceClockFixture& operator=(const DeviceClockFixture&) = delete;

    static DateTime Now() { return DeviceClock::UtcNow(); }
    static void Pass(TimeSpan by) { DeviceClock::Advance(by); }
    static void Pass(int hours, int minutes, int seconds) {
        DeviceClock::Advance(TimeSpan(hours, minutes, seconds));
    }
    // The player sets the device's date forward (positive) or back (negative).
    static void SetDeviceDate(TimeSpan by) { DeviceClock::Jump(by); }
};

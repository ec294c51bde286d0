/*
 * Checks the clock that stands in for the device's time: how an instant is parsed from text, and
 * how the wall reading and the monotonic reading respond to being frozen, advanced, jumped, set
 * and pinned. Advance moves both readings, while Jump and Set move the wall reading alone. The
 * clock is static state shared by the whole process, so what one test leaves behind would reach
 * the next. Tests that change it without a DeviceClockFixture therefore finish by calling Reset.
 */
#include "platform/time/DeviceClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/DeviceClockFixture.h"

namespace {

// Dereferences the result unchecked, so the arguments must form a real date and time.
DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
    return *DateTime::FromCivil(y, mo, d, h, mi, s, DateTimeKind::Utc);
}

// In a refused row just text and ok count; the loop moves on before it reads the other two.
struct ParseCase {
    const char* text;
    bool ok;
    const char* utc;    // the instant, as ToIsoString gives it
    int offsetMinutes;  // the device zone it sets; kNoZone for none
};
// Cannot be mistaken for a real offset, since the widest accepted one, 14:59, is 899 minutes. Zero
// would not do, being an offset itself.
constexpr int kNoZone = 9999;

TEST(DeviceClock, ParsesTheCommandLineInstants) {
    // The offset is taken away from the written time to get the instant: 02:30 at -05:30 is 02:30
    // + 5:30 = 08:00, and the zone is kept as -330 minutes. A Z gives the instant but sets no
    // device zone.
    const ParseCase cases[] = {
        {"2027-01-05T08:00:00Z", true, "2027-01-05T08:00:00", kNoZone},
        {"2027-01-05T09:00:00+01:00", true, "2027-01-05T08:00:00", 60},
        {"2027-01-05T02:30:00-05:30", true, "2027-01-05T08:00:00", -330},
        {"2027-01-05T08:00:00.5Z", true, "2027-01-05T08:00:00", kNoZone},
        {"2028-02-29T23:59:59Z", true, "2028-02-29T23:59:59", kNoZone},
        {"0001-01-01T00:30:00+01:00", false, "", 0},  // before the first instant
        {"2027-02-29T08:00:00Z", false, "", 0},       // not a leap year
        {"2027-13-05T08:00:00Z", false, "", 0},
        {"2027-01-05T24:00:00Z", false, "", 0},
        {"2027-01-05T08:00:00", false, "", 0},  // no zone: the instant is unknown
        {"2027-01-05 08:00:00Z", false, "", 0},
        {"+027-01-05T08:00:00Z", false, "", 0},
        {"2027-01-05T08:00:00+1:00", false, "", 0},
        {"2027-01-05T08:00:00+15:00", false, "", 0},
        {"2027-01-05T08:00:00.Z", false, "", 0},
        {"2027-01-05T08:00:00.12345678Z", false, "", 0},
        {"2027-01-05T08:00:00Zjunk", false, "", 0},
        {"", false, "", 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto setting = DeviceClock::Parse(c.text);
        ASSERT_EQ(setting.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(setting->utc.ToIsoString(), c.utc);
        EXPECT_EQ(setting->utc.Kind(), DateTimeKind::Utc);
        if (c.offsetMinutes == kNoZone) {
            EXPECT_FALSE(setting->localOffset);
        } else {
            ASSERT_TRUE(setting->localOffset);
            EXPECT_EQ(setting->localOffset->Ticks(), c.offsetMinutes * TimeSpan::kTicksPerMinute);
        }
    }
    // ToIsoString leaves out the fraction, so the table cannot show that .5 was kept. The ticks
    // within the second can.
    EXPECT_EQ(DeviceClock::Parse("2027-01-05T08:00:00.5Z")->utc.Ticks() % TimeSpan::kTicksPerSecond,
              TimeSpan::kTicksPerSecond / 2);
}

TEST(DeviceClock, FrozenItMovesOnlyWhenTold) {
    const DeviceClockFixture clock(Utc(2027, 1, 5, 8, 0, 0), TimeSpan(2, 0, 0));
    const double mono = DeviceClock::MonotonicSeconds();
    // Real time has to pass here, or a clock that was still running could give equal readings by
    // chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(DeviceClock::UtcNow(), Utc(2027, 1, 5, 8, 0, 0));
    EXPECT_EQ(DeviceClock::MonotonicSeconds(), mono);
    EXPECT_EQ(DeviceClock::Now().ToIsoString(), "2027-01-05T10:00:00");
    EXPECT_EQ(DeviceClock::Now().Kind(), DateTimeKind::Local);
    // DateTime's own UtcNow must give the device clock's reading, not the machine's.
    EXPECT_EQ(DateTime::UtcNow(), DeviceClock::UtcNow());

    // Time passing moves both readings.
    DeviceClock::Advance(TimeSpan(0, 0, 90));
    EXPECT_EQ(DeviceClock::UtcNow().ToIsoString(), "2027-01-05T08:01:30");
    EXPECT_DOUBLE_EQ(DeviceClock::MonotonicSeconds(), mono + 90);

    // The player setting the date moves the wall clock only, either way.
    DeviceClock::Jump(TimeSpan(-24, 0, 0));
    EXPECT_EQ(DeviceClock::UtcNow().ToIsoString(), "2027-01-04T08:01:30");
    DeviceClock::Set(Utc(2030, 6, 1, 0, 0, 0));
    EXPECT_EQ(DeviceClock::UtcNow().ToIsoString(), "2030-06-01T00:00:00");
    // Still just the 90 seconds, although the date has since gone back a day and then on to 2030.
    // Code that measures durations by this reading is not upset by a changed date.
    EXPECT_DOUBLE_EQ(DeviceClock::MonotonicSeconds(), mono + 90);
}

TEST(DeviceClock, RunningItFollowsTheMachineFromTheInstantSet) {
    DeviceClock::Set(Utc(2027, 1, 5, 8, 0, 0));
    const DateTime a = DeviceClock::UtcNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const TimeSpan passed = DeviceClock::UtcNow() - a;
    // The bounds are loose on purpose: 15 ms for a sleep of 20 allows for a coarse timer, and 5 s
    // allows for a busy machine.
    EXPECT_GE(passed.Ticks(), 15 * TimeSpan::kTicksPerSecond / 1000);
    EXPECT_LT(passed.Ticks(), 5 * TimeSpan::kTicksPerSecond);
    EXPECT_LT(a - Utc(2027, 1, 5, 8, 0, 0), TimeSpan(0, 0, 5));

    // Freezing and resuming keeps the reading continuous.
    DeviceClock::Freeze();
    const DateTime frozen = DeviceClock::UtcNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    DeviceClock::Resume();
    EXPECT_LT(DeviceClock::UtcNow() - frozen, TimeSpan(0, 0, 1));
    DeviceClock::Reset();
    // Back on the machine's clock: no longer in 2027 (unless the machine is).
    EXPECT_FALSE(DeviceClock::frozen());
}

TEST(DeviceClock, APinHoldsTheDateWhileTheMachineRunsOn) {
    const DateTime start = Utc(2027, 1, 5, 8, 0, 0);
    DeviceClock::Set(start);
    DeviceClock::Pin(start);
    DeviceClock::SetLocalOffset(TimeSpan(1, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(DeviceClock::UtcNow(), start);
    // The pin holds the instant, not the zone: local time is still the pinned time plus the
    // offset, 09:00 here.
    EXPECT_EQ(DeviceClock::Now().Ticks(), start.AddTicks(TimeSpan(1, 0, 0).Ticks()).Ticks());
    // Beneath the pin the clock runs on, and what moves the clock moves the pin with it.
    EXPECT_GT(DeviceClock::Sample(), start);
    DeviceClock::Jump(TimeSpan(-2, 0, 0));
    EXPECT_EQ(DeviceClock::UtcNow(), start.AddTicks(TimeSpan(-2, 0, 0).Ticks()));
    DeviceClock::Advance(TimeSpan(0, 0, 30));
    // Both moves add up on the pin: two hours back and 30 seconds on from 08:00:00 is 06:00:30.
    EXPECT_EQ(DeviceClock::UtcNow(), start.AddTicks(TimeSpan(-2, 0, 30).Ticks()));
    DeviceClock::Set(start);
    EXPECT_EQ(DeviceClock::UtcNow(), start);
    DeviceClock::Unpin();
    EXPECT_FALSE(DeviceClock::pinned());
    // Set also put the running clock beneath the pin back at start, so once unpinned it reads
    // start or a little later.
    EXPECT_GE(DeviceClock::UtcNow(), start);
    DeviceClock::Pin(start);
    DeviceClock::Reset();
    EXPECT_FALSE(DeviceClock::pinned());
}

TEST(DeviceClock, TheMonotonicReadingNeverGoesBackOnAnyThread) {
    const DeviceClockFixture clock;
    std::atomic<bool> stop{false};
    std::atomic<int> backwards{0};
    // Compares each reading with the one before it while the main thread keeps changing the clock.
    // The wall reading is taken as well, so that both are read during the changes.
    std::thread reader([&] {
        double last = DeviceClock::MonotonicSeconds();
        while (!stop) {
            const double now = DeviceClock::MonotonicSeconds();
            if (now < last) ++backwards;
            last = now;
            (void)DeviceClock::UtcNow();
        }
    });
    for (int i = 0; i < 2000; ++i) {
        DeviceClock::Advance(0.001);
        // An hour forward on even turns and back on odd ones, so the wall clock keeps swinging
        // while the monotonic reading may only grow.
        DeviceClock::Jump(
            TimeSpan(i % 2 ? -3600 * TimeSpan::kTicksPerSecond : 3600 * TimeSpan::kTicksPerSecond));
        if (i % 100 == 0) {
            DeviceClock::Resume();
            DeviceClock::Freeze();
        }
    }
    // Done while the reader is still running, so dropping the settings must not set the monotonic
    // reading back either.
    DeviceClock::Reset();
    DeviceClock::Freeze();
    stop = true;
    // The thread uses locals of this test by reference, so it has to end before they go, and
    // before the count is final.
    reader.join();
    EXPECT_EQ(backwards.load(), 0);
}

}  // namespace

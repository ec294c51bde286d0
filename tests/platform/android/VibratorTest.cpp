/*
 * Checks how vibration requests are recorded, downgraded, refused and turned into browser on/off
 * patterns, plus the Java class handle through which the API level is read. Requests go through
 * the shared Vibrator::Default(), and the tests then read back copies or references of its records
 * rather than feeling any hardware. BuildVersion::SDK_INT is static and chooses between
 * amplitude-aware and plain requests, so a test that depends on a level sets it before its first
 * call. LogCapture objects count warnings from the point where they are constructed.
 */
#include <gtest/gtest.h>

#include "platform/android/AndroidJavaClass.h"
#include "platform/android/BuildVersion.h"
#include "platform/android/Vibrator.h"
#include "platform/log/Debug.h"

namespace {
class VibratorTest : public ::testing::Test {
protected:
    Vibrator& vibrator = Vibrator::Default();
};
using Kind = VibrationRecord::Kind;
}  // namespace

TEST_F(VibratorTest, RecordsOneShotsAndWaveformsWithTheirAmplitudes) {
    // 26 is the lowest level used here with amplitude control; the next test uses 25 to land just
    // on the other side.
    BuildVersion::SDK_INT = 26;
    EXPECT_TRUE(vibrator.hasAmplitudeControl());
    int played = 0;
    vibrator.SetOutput([&](const VibrationRecord&) { ++played; });
    vibrator.Vibrate(60, 200);
    vibrator.VibrateWaveform({20, 40}, {170, 140}, -1);
    const auto r = vibrator.records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, Kind::OneShot);
    EXPECT_EQ(r[0].timings, (std::vector<std::int64_t>{60}));
    EXPECT_EQ(r[0].amplitudes, (std::vector<int>{200}));
    EXPECT_EQ(r[1].kind, Kind::Waveform);
    EXPECT_EQ(r[1].timings, (std::vector<std::int64_t>{20, 40}));
    EXPECT_EQ(r[1].amplitudes, (std::vector<int>{170, 140}));
    EXPECT_EQ(r[1].repeat, -1);
    EXPECT_EQ(played, 2);
}

// Below level 26 the requests still succeed, but the amplitudes are dropped: a one-shot becomes
// Plain and a waveform PlainPattern, with timings and repeat index unchanged.
TEST_F(VibratorTest, OldDevicesFallBackToPlainVibrationsOfTheSameDurations) {
    BuildVersion::SDK_INT = 25;
    EXPECT_FALSE(vibrator.hasAmplitudeControl());
    vibrator.Vibrate(40, 170);
    vibrator.VibrateWaveform({60, 20}, {200, 140}, -1);
    const auto r = vibrator.records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, Kind::Plain);
    EXPECT_EQ(r[0].timings, (std::vector<std::int64_t>{40}));
    EXPECT_TRUE(r[0].amplitudes.empty());
    EXPECT_EQ(r[1].kind, Kind::PlainPattern);
    EXPECT_EQ(r[1].timings, (std::vector<std::int64_t>{60, 20}));
    EXPECT_EQ(r[1].repeat, -1);
}

TEST_F(VibratorTest, RefusesMalformedRequestsAsTheDeviceWould) {
    LogCapture log;
    // In turn: two timings with one amplitude, no segments at all, a repeat index of 1 in a
    // pattern whose only index is 0, and a zero duration. None may leave a record, and the four
    // together log three lines.
    vibrator.VibrateWaveform({20, 40}, {170}, -1);
    vibrator.VibrateWaveform({}, {}, -1);
    vibrator.VibrateWaveform({20}, {170}, 1);
    vibrator.Vibrate(0, 100);
    EXPECT_TRUE(vibrator.records().empty());
    EXPECT_EQ(log.lines().size(), 3u);

    vibrator.Vibrate(10, 300);  // clamped, with a warning
    ASSERT_EQ(vibrator.records().size(), 1u);
    EXPECT_EQ(vibrator.records()[0].amplitudes, (std::vector<int>{255}));
}

TEST(AndroidJavaClass, ReadsTheApiLevelAndCountsOpenHandles) {
    BuildVersion::SDK_INT = 24;
    {
        AndroidJavaClass version("android.os.Build$VERSION");
        EXPECT_EQ(AndroidJavaClass::openHandles(), 1);
        EXPECT_EQ(version.GetStaticInt("SDK_INT"), 24);
        // An explicit Dispose closes the handle early. The destructor then runs at the end of the
        // block and must not count it down again, which the final zero check covers.
        version.Dispose();
        EXPECT_EQ(AndroidJavaClass::openHandles(), 0);
        LogCapture log;
        // Reading through a disposed handle yields 0 and one log line, not an exception.
        EXPECT_EQ(version.GetStaticInt("SDK_INT"), 0);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    {
        LogCapture log;
        // The capture is opened before the object, so the single expected line covers construction
        // and the failed read together.
        AndroidJavaClass other("android.os.Build");
        EXPECT_EQ(other.GetStaticInt("MODEL"), 0);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(AndroidJavaClass::openHandles(), 0);
}

// A long game vibrates tens of thousands of times (40,980 records after 60 levels): only the latest stay.
TEST_F(VibratorTest, KeepsOnlyTheLatestRequests) {
    BuildVersion::SDK_INT = 26;
    constexpr int kRequests = 50'000;
    // Each duration equals its request number, so the durations show which requests survived: the
    // last is 50,000 and the first is 50,000 - kMaxRecords + 1. recordCount counts dropped
    // requests too, until ClearRecords resets it.
    for (int i = 1; i <= kRequests; ++i) vibrator.Vibrate(i, 100);
    const auto r = vibrator.records();
    ASSERT_EQ(r.size(), Vibrator::kMaxRecords);
    EXPECT_EQ(r.front().timings[0], kRequests - static_cast<int>(Vibrator::kMaxRecords) + 1);
    EXPECT_EQ(r.back().timings[0], kRequests);
    EXPECT_EQ(vibrator.recordCount(), kRequests);
    vibrator.ClearRecords();
    EXPECT_EQ(vibrator.recordCount(), 0);
}

TEST(VibratorOnOff, RequestsBecomeTheBrowsersOnOffPattern) {
    struct Case {
        const char* what;
        VibrationRecord record;
        // Milliseconds that alternate on, off, on and so on, always starting with an on time.
        std::vector<int> pattern;
    };
    // Joining example: timings 10, 15, 20, 5, 30 with amplitudes 80, 255, 0, 0, 90 give 10+15 on,
    // 20+5 off and 30 on, so 25, 25, 30. Differing non-zero amplitudes count as the same state. A
    // pattern that begins with a real pause needs a leading 0 to keep the alternation, while a
    // pause of length 0 is dropped and the next segment comes first.
    const Case cases[] = {
        {"a one-shot", {Kind::OneShot, {40}, {255}}, {40}},
        {"a plain vibration", {Kind::Plain, {25}, {}}, {25}},
        {"a waveform's silent segments are pauses",
         {Kind::Waveform, {30, 20, 30}, {200, 0, 120}},
         {30, 20, 30}},
        {"neighbouring segments of one state join",
         {Kind::Waveform, {10, 15, 20, 5, 30}, {80, 255, 0, 0, 90}},
         {25, 25, 30}},
        {"a waveform opening silent opens with an empty vibration",
         {Kind::Waveform, {50, 30}, {0, 255}},
         {0, 50, 30}},
        {"a trailing pause plays nothing", {Kind::Waveform, {30, 100}, {255, 0}}, {30}},
        {"the legacy pattern starts with a pause",
         {Kind::PlainPattern, {100, 40, 60, 40}, {}},
         {0, 100, 40, 60, 40}},
        {"empty segments are left out", {Kind::PlainPattern, {0, 40, 60, 40}, {}}, {40, 60, 40}},
        {"each segment lasts at most 10 s", {Kind::OneShot, {60000}, {255}}, {10000}},
        {"nothing to play", {Kind::Waveform, {}, {}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Vibrator::OnOffMilliseconds(c.record), c.pattern) << c.what;
}

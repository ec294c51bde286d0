/*
 * Checks the date word, the calendar conversions and the parts of a time span. A date packs its
 * kind into the top two bits and its ticks into the rest. Comparison and subtraction look at the
 * ticks alone, while AddDays carries the kind along.
 */
#include "platform/time/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, KeepsTheStoredWordAndComparesByTicksAlone) {
    // Kind 3 is a local time in an ambiguous daylight-saving hour: it reads as local and is kept as stored.
    const uint64_t ambiguous = (3ull << 62) | 638459712000000000ull;
    const DateTime d = DateTime::FromData(ambiguous);
    EXPECT_EQ(d.Kind(), DateTimeKind::Local);
    EXPECT_EQ(d.Ticks(), 638459712000000000);
    // Kind() reads both 2 and 3 as local, so only the raw word shows that the 3 was kept.
    EXPECT_EQ(d.data, ambiguous);
    EXPECT_EQ(d, DateTime(638459712000000000, DateTimeKind::Utc));
    EXPECT_LT(DateTime(5, DateTimeKind::Local), DateTime(6, DateTimeKind::Unspecified));
    EXPECT_EQ(DateTime(100, DateTimeKind::Utc).AddDays(-10).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime(0, DateTimeKind::Local).AddDays(1).Ticks(), DateTime::kTicksPerDay);
}

TEST(DateTime, ClocksCarryTheirKind) {
    const DateTime now = DateTime::Now();
    const DateTime utc = DateTime::UtcNow();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    // Local wall clock and UTC differ by the zone offset, at most 14 hours.
    const int64_t diff = now.Ticks() - utc.Ticks();
    // One hour more than the largest offset, which leaves room for the time between the two
    // readings.
    EXPECT_LE(std::abs(diff), 15 * 3600 * DateTime::kTicksPerSecond);
    EXPECT_GT(utc.Ticks(), 637134336000000000);  // after 2020-01-01
}

}  // namespace

namespace {

TEST(DateTime, CivilDatesRoundTripThroughIsoText) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* iso;
        int64_t ticks;  // -1: not checked
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, "0001-01-01T00:00:00", 0},
        {1970, 1, 1, 0, 0, 0, "1970-01-01T00:00:00", 621355968000000000},
        {2000, 2, 29, 12, 30, 15, "2000-02-29T12:30:15", -1},
        {2026, 1, 5, 8, 0, 0, "2026-01-05T08:00:00", 639031968000000000},
        {9999, 12, 31, 23, 59, 59, "9999-12-31T23:59:59", 3155378975990000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        const auto d = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s, DateTimeKind::Utc);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->ToIsoString(), c.iso);
        if (c.ticks >= 0) {
            EXPECT_EQ(d->Ticks(), c.ticks);
        }
    }
    // 1900 divides by 100 but not by 400, so it has no 29 February, unlike 2000 in the table. The
    // year 0 below lies before the first date.
    EXPECT_FALSE(DateTime::FromCivil(1900, 2, 29, 0, 0, 0, DateTimeKind::Utc));
    EXPECT_FALSE(DateTime::FromCivil(0, 12, 31, 0, 0, 0, DateTimeKind::Utc));
    // Ticks a damaged file may hold past the last instant print as the last day, not as garbage.
    EXPECT_EQ(DateTime::FromData(DateTime::kTicksMask).ToIsoString(), "9999-12-31T23:59:59");
}

TEST(TimeSpan, ComponentsTruncateTowardZeroAndKeepTheSign) {
    // Hours beyond a day carry over: 49 h is 2 days and 1 hour.
    const TimeSpan longWait = TimeSpan(49, 5, 3);
    EXPECT_EQ(longWait.Days(), 2);
    EXPECT_EQ(longWait.Hours(), 1);
    EXPECT_EQ(longWait.Minutes(), 5);
    EXPECT_EQ(longWait.Seconds(), 3);
    // One tick past minus 90 s. Truncation gives -1 min and -30 s, where rounding down would give
    // -2 min.
    const TimeSpan over(-90 * TimeSpan::kTicksPerSecond - 1);
    EXPECT_EQ(over.Minutes(), -1);
    EXPECT_EQ(over.Seconds(), -30);
    // Minus half a second has no whole second in it, so it reads 0 and not -1.
    EXPECT_EQ(TimeSpan(-TimeSpan::kTicksPerSecond / 2).Seconds(), 0);
    EXPECT_EQ(DateTime(100, DateTimeKind::Utc) - DateTime(40, DateTimeKind::Local), TimeSpan(60));
}

}  // namespace

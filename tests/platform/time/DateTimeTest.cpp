#include "platform/time/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, KeepsTheStoredWordAndComparesByTicksAlone) {
    // Kind 3 is a local time in an ambiguous daylight-saving hour: it reads as local and is kept as stored.
    const uint64_t ambiguous = (3ull << 62) | 638459712000000000ull;
    const DateTime d = DateTime::FromData(ambiguous);
    EXPECT_EQ(d.Kind(), DateTimeKind::Local);
    EXPECT_EQ(d.Ticks(), 638459712000000000);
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
    EXPECT_LE(std::abs(diff), 15 * 3600 * DateTime::kTicksPerSecond);
    EXPECT_GT(utc.Ticks(), 637134336000000000);  // after 2020-01-01
}

}  // namespace

/*
 * Checks the date-time value: its text form, the arithmetic between two values, the reading of the
 * local clock and the parsing of text. Nearly all expected values are built with FromParts, so
 * that function underlies the tests of parsing and of the clock as well.
 */
#include "engine/time/DateTime.h"

#include <cmath>
#include <ctime>
#include <gtest/gtest.h>

using engine::DateTime;

namespace {

// Date-times as the en-US culture writes them.
struct DateCase {
    DateTime value;
    const char* text;
};

class DateTimeText : public testing::TestWithParam<DateCase> {};

TEST_P(DateTimeText, IsTheGeneralDateAndTimeForm) {
    EXPECT_EQ(GetParam().value.ToString(), GetParam().text);
}

// Hour 0 is written as 12 AM and hour 12 as 12 PM, while month, day and hour carry no leading
// zero. Milliseconds are dropped, not rounded: 0:05:09.999 stays 12:05:09 AM.
INSTANTIATE_TEST_SUITE_P(
    DateTime, DateTimeText,
    testing::Values(DateCase{DateTime(), "1/1/0001 12:00:00 AM"},
                    DateCase{DateTime::FromParts(2026, 12, 23, 15, 46, 20), "12/23/2026 3:46:20 PM"},
                    DateCase{DateTime::FromParts(2024, 2, 29, 0, 5, 9, 999), "2/29/2024 12:05:09 AM"},
                    DateCase{DateTime::FromParts(2000, 7, 4, 12, 0, 0), "7/4/2000 12:00:00 PM"},
                    DateCase{DateTime::FromParts(1999, 12, 31, 23, 59, 59), "12/31/1999 11:59:59 PM"},
                    DateCase{DateTime::FromParts(9999, 12, 31, 11, 0, 0), "12/31/9999 11:00:00 AM"}));

TEST(DateTime, DifferencesAreSecondsWithFraction) {
    DateTime a = DateTime::FromParts(2026, 12, 31, 23, 59, 58, 750);
    DateTime b = DateTime::FromParts(2027, 1, 1, 0, 0, 1);
    // 1.25 s are left of the old year and 1 s of the new one has passed, so the sum carries
    // through second, day, month and year.
    EXPECT_DOUBLE_EQ((b - a).TotalSeconds(), 2.25);
    EXPECT_EQ((a + (b - a)), b);
    EXPECT_EQ(b.Year(), 2027);
    EXPECT_EQ(b.Month(), 1);
    EXPECT_EQ(b.Day(), 1);
    EXPECT_EQ(b.Second(), 1);
    // Ticks of 100 ns from the zero date-time.
    EXPECT_EQ(DateTime::FromParts(1, 1, 2).Ticks(), 864'000'000'000);
}

TEST(DateTime, NowIsTheLocalWallClock) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0.
    DateTime expected = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                            local.tm_hour, local.tm_min, local.tm_sec);
    // The expected value has whole seconds only and is read earlier, so Now may be ahead by a
    // fraction plus the time between the two readings.
    EXPECT_LT(std::abs((DateTime::Now() - expected).TotalSeconds()), 2.0);
}

TEST(DateTime, ParsesOnlyRealDatesAndTimes) {
    EXPECT_EQ(DateTime::Parse("2024-02-29T23:59:58"), DateTime::FromParts(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(DateTime::Parse("2000-02-29T00:00:00"), DateTime::FromParts(2000, 2, 29));
    // 2100 is divisible by 100 but not by 400, so it has no 29 February, unlike 2000 above. The
    // later entries break the fixed layout: each field has its full width in digits, T separates
    // date and time, and nothing may follow the seconds.
    for (const char* bad :
         {"2100-02-29T00:00:00", "2026-04-31T00:00:00", "2026-13-01T00:00:00", "0000-01-01T00:00:00",
          "2026-01-01T24:00:00", "2026-01-01T23:60:00", "2026-01-01T23:59:60", "2026-1-02T10:00:00",
          "2026-01-02 10:00:00", "2026-01-02T10:00:00Z", "+026-01-02T10:00:00"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

} // namespace

/*
 * Does calendar arithmetic on a count of 100-nanosecond ticks that starts at midnight on 1 January
 * of year 1. FromParts turns calendar fields into ticks by way of a day number, and the getters
 * take the ticks apart again. Parse and the system-clock path of Now both end in FromParts. The
 * two conversion helpers count days from 1970, so kDaysBeforeYearOne shifts the number on the way
 * in and out.
 */
#include "analytics/DateTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

constexpr std::int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, which puts the leap day last; January and February belong to the
    // year before. 2000-02-29 becomes year 1999, day 365 of that year, and comes out as 11016.
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before a month counted from March: April (1) gives 155 / 5 = 31, May (2) gives 308 / 5
    // = 61.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil. Day 0 gives era 4, yoe 369, doy 306 and mp 10, which is 1 January;
// the year 1969 counted from March then becomes 1970.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing. The last day of an era, 146096,
    // gives 145999 / 365 = 399, where a plain division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

constexpr std::int64_t kDaysBeforeYearOne = DaysFromCivil(1, 1, 1);

// Needs ticks of zero or more, because the division truncates toward zero.
Civil DateOf(std::int64_t ticks) {
    return CivilFromDays(ticks / kTicksPerDay + kDaysBeforeYearOne);
}
std::int64_t SecondOfDay(std::int64_t ticks) {
    return (ticks % kTicksPerDay) / kTicksPerSecond;
}

// Process-wide, as the device's clock is.
DateTime::Clock s_clock;

} // namespace

// Checks nothing. Month must be 1 to 12 for the day formula to hold, while an hour, minute or
// second beyond its range carries into the next unit.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDaysBeforeYearOne;
    std::int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
    return DateTime(seconds * kTicksPerSecond + std::int64_t(millisecond) * 10'000);
}

// Hands back the previous clock so that the caller can restore it. An empty clock makes Now read
// the system's again.
DateTime::Clock DateTime::SetClock(Clock clock) {
    return std::exchange(s_clock, std::move(clock));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // 'd' stands for a digit; the other characters must match as they are.
    constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month is checked before it indexes the table. February has 29 days there, so the leap
    // test is separate: 2023-02-29 fails it, 2024-02-29 passes.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return FromParts(year, month, day, hour, minute, second);
}

DateTime DateTime::Now() {
    if (s_clock) return s_clock();
    auto now = std::chrono::system_clock::now();
    auto sinceEpoch = now.time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    std::int64_t fraction =
        std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count() / 100;
    // The cast to seconds truncates toward zero, so times before 1970 leave a negative rest. A
    // quarter second before it gives 0 and -2,500,000 ticks, corrected to -1 second and 7,500,000.
    if (fraction < 0) {
        seconds -= std::chrono::seconds(1);
        fraction += kTicksPerSecond;
    }
    std::time_t time = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    // Only whole seconds go through the zone conversion; the fraction is added at the end because
    // FromParts takes nothing finer than a millisecond.
    localtime_r(&time, &local);
    // A leap second (:60) simply rolls into the next minute.
    DateTime whole = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec);
    return DateTime(whole.m_ticks + fraction);
}

int DateTime::Year() const {
    return DateOf(m_ticks).year;
}
int DateTime::Month() const {
    return static_cast<int>(DateOf(m_ticks).month);
}
int DateTime::Day() const {
    return static_cast<int>(DateOf(m_ticks).day);
}
int DateTime::Hour() const {
    return static_cast<int>(SecondOfDay(m_ticks) / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>(SecondOfDay(m_ticks) / 60 % 60);
}
int DateTime::Second() const {
    return static_cast<int>(SecondOfDay(m_ticks) % 60);
}

std::string DateTime::ToString() const {
    Civil date = DateOf(m_ticks);
    int hour = Hour();
    // Midnight and noon both show as 12, and 13 shows as 1. On 5 March 2024, 00:07:09 reads
    // "3/5/2024 12:07:09 AM".
    int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char text[48];
    std::snprintf(text, sizeof text, "%u/%u/%04d %d:%02d:%02d %s", date.month, date.day, date.year, hour12,
                  Minute(), Second(), hour < 12 ? "AM" : "PM");
    return text;
}

#pragma once

#include "engine/time/TimeSpan.h"

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local wall-clock date and time, counted in 100 ns ticks from 1 January of year 1, 00:00.
// The default value is that zero date-time.
class DateTime {
public:
    constexpr DateTime() = default;
    // Year 1..9999, month 1..12, day 1..31; out-of-range parts are not checked.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    // The current local date and time: the device's, unless a clock has been set.
    static DateTime Now();
    // Where Now() reads the time from; an empty clock is the device's own. A headless run sets
    // one that follows game time. Returns the clock it replaces.
    using Clock = std::function<DateTime()>;
    static Clock SetClock(Clock clock);
    // "YYYY-MM-DDTHH:MM:SS", a valid local date and time; none otherwise.
    static std::optional<DateTime> Parse(std::string_view text);

    constexpr std::int64_t Ticks() const { return m_sinceYearOne.count(); }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;

    // The general date and time form of the en-US culture: "12/23/2026 3:46:20 PM"; the zero
    // date-time is "1/1/0001 12:00:00 AM".
    std::string ToString() const;

    friend TimeSpan operator-(const DateTime& a, const DateTime& b) {
        return TimeSpan(a.m_sinceYearOne - b.m_sinceYearOne);
    }
    friend DateTime operator+(const DateTime& a, const TimeSpan& b) {
        return DateTime(a.m_sinceYearOne + b.ToDuration());
    }
    // By tick count: the browser build's libc++ 13 has no <=> for std::chrono::duration.
    constexpr auto operator<=>(const DateTime& other) const {
        return m_sinceYearOne.count() <=> other.m_sinceYearOne.count();
    }
    constexpr bool operator==(const DateTime&) const = default;

private:
    constexpr explicit DateTime(TimeSpan::Duration sinceYearOne) : m_sinceYearOne(sinceYearOne) {}

    std::chrono::year_month_day Date() const;
    std::chrono::hh_mm_ss<TimeSpan::Duration> TimeOfDay() const;

    TimeSpan::Duration m_sinceYearOne{};
};

} // namespace engine

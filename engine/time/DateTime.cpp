#include "engine/time/DateTime.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>

namespace engine {

namespace {

namespace chrono = std::chrono;

// std::chrono's calendar counts days from 1970; ticks count from here.
constexpr chrono::sys_days kYearOne = chrono::year{1} / chrono::January / 1;

// Process-wide, as the device's clock is.
DateTime::Clock s_clock;

} // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond) {
    // A day past the end of its month counts on into the next.
    const chrono::sys_days date =
        chrono::year_month_day{chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
                               chrono::day{static_cast<unsigned>(day)}};
    // Counted in ticks from the start: chrono::minutes counts in a long, which in WebAssembly has
    // 32 bits, too few for the minutes since year one.
    const TimeSpan::Duration days = date - kYearOne;
    return DateTime(days + chrono::hours{hour} + chrono::minutes{minute} + chrono::seconds{second} +
                    chrono::milliseconds{millisecond});
}

DateTime::Clock DateTime::SetClock(Clock clock) {
    return std::exchange(s_clock, std::move(clock));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    constexpr std::string_view kPattern = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != kPattern.size()) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return std::nullopt;
    }
    auto number = [text](std::size_t at, std::size_t length) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + length, value);
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const chrono::year_month_day date{chrono::year{year}, chrono::month{static_cast<unsigned>(month)},
                                      chrono::day{static_cast<unsigned>(day)}};
    // Year 0 is a year to std::chrono but comes before the first tick.
    if (!date.ok() || year < 1 || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return FromParts(year, month, day, hour, minute, second);
}

DateTime DateTime::Now() {
    if (s_clock) return s_clock();
    const auto now = chrono::system_clock::now();
    const auto wholeSeconds = chrono::floor<chrono::seconds>(now);
    // libstdc++ 12 has no chrono::current_zone(), so the C library gives the local time.
    const std::time_t time = chrono::system_clock::to_time_t(wholeSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    // A leap second (:60) simply rolls into the next minute.
    const DateTime whole = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
    return whole + TimeSpan(chrono::duration_cast<TimeSpan::Duration>(now - wholeSeconds));
}

chrono::year_month_day DateTime::Date() const {
    return chrono::year_month_day{chrono::floor<chrono::days>(kYearOne + m_sinceYearOne)};
}

chrono::hh_mm_ss<TimeSpan::Duration> DateTime::TimeOfDay() const {
    const auto point = kYearOne + m_sinceYearOne;
    return chrono::hh_mm_ss{point - chrono::floor<chrono::days>(point)};
}

int DateTime::Year() const {
    return static_cast<int>(Date().year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(Date().month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(Date().day()));
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDay().hours().count());
}
int DateTime::Minute() const {
    return static_cast<int>(TimeOfDay().minutes().count());
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDay().seconds().count());
}

std::string DateTime::ToString() const {
    const chrono::year_month_day date = Date();
    const auto time = TimeOfDay();
    char text[48];
    std::snprintf(text, sizeof text, "%u/%u/%04d %d:%02d:%02d %s", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(chrono::make12(time.hours()).count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                  chrono::is_am(time.hours()) ? "AM" : "PM");
    return text;
}

} // namespace engine

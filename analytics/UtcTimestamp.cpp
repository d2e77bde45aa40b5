/*
 * Converts between system-clock moments and UTC text. Text rounds down to the millisecond before
 * formatting. Parse works through its input from the left (date, time, fraction, "Z") and then
 * rebuilds the moment from the fields. Neither direction uses the local time zone.
 */
#include "analytics/UtcTimestamp.h"

#include <cstdio>
#include <ctime>

std::string UtcTimestamp::Text(TimePoint moment) {
    using namespace std::chrono;
    const auto millis = floor<milliseconds>(moment);
    // Flooring, not truncating, keeps moments before 1970 right: -1 ms gives second -1 and a
    // remainder of -1, which becomes 999 below.
    const std::time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(millis));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    const auto fraction = (millis.time_since_epoch() % 1000).count();
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(fraction < 0 ? fraction + 1000 : fraction));
    return text;
}

std::optional<UtcTimestamp::TimePoint> UtcTimestamp::Parse(std::string_view text) {
    const std::string copy(text);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0, used = 0;
    std::tm parts{};
    // The %n count catches short fields: "2026-1-2" yields three numbers but stops after 8
    // characters, not 10.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3 || used != 10)
        return std::nullopt;
    std::string_view rest = text.substr(10);
    if (!rest.empty()) {
        int more = 0;
        if (std::sscanf(copy.c_str() + 10, "T%2d:%2d:%2d%n", &hour, &minute, &second, &more) != 3 ||
            more != 9)
            return std::nullopt;
        rest.remove_prefix(9);
        // A shorter fraction such as ".5" skips this branch, stays in `rest` and is refused below.
        if (rest.size() >= 4 && rest[0] == '.') {
            int digits = 0;
            if (std::sscanf(copy.c_str() + 19, ".%3d%n", &millis, &digits) != 1 || digits != 4)
                return std::nullopt;
            rest.remove_prefix(4);
        }
        if (rest == "Z") rest = {};
        if (!rest.empty()) return std::nullopt;
    }
    // The system clock counts nanoseconds: it reaches only to 2262.
    if (year < 1970 || year > 2200 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 60)
        return std::nullopt;
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local zone.
    const std::time_t seconds = timegm(&parts);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(millis);
}

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The text form of a moment in UTC that the event store keeps and the collector reads:
// ISO 8601 with milliseconds, "2026-12-23T15:46:20.123Z". Texts of this form sort as their moments.
class UtcTimestamp {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    UtcTimestamp() = delete;

    static std::string Text(TimePoint moment);
    static std::string Now() { return Text(std::chrono::system_clock::now()); }
    // Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" and the full form (fraction and "Z" optional),
    // all in UTC, years 1970 to 2200; none for anything else.
    static std::optional<TimePoint> Parse(std::string_view text);
};

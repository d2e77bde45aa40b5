#pragma once

#include <compare>
#include <cstdint>

// A length of time in ticks of 100 nanoseconds, the resolution of DateTime.
class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : m_ticks(ticks) {}
    static constexpr TimeSpan FromSeconds(double seconds) {
        return TimeSpan(static_cast<std::int64_t>(seconds * kTicksPerSecond));
    }

    constexpr std::int64_t Ticks() const { return m_ticks; }
    // The whole span in seconds, with its fraction.
    constexpr double TotalSeconds() const { return static_cast<double>(m_ticks) / kTicksPerSecond; }

    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t m_ticks{0};
};

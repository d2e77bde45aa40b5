#pragma once

#include <chrono>
#include <compare>
#include <cstdint>

namespace engine {

// A length of time in ticks of 100 nanoseconds, the resolution of DateTime.
class TimeSpan {
public:
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(Duration duration) : m_duration(duration) {}
    // Cut down to whole ticks.
    static constexpr TimeSpan FromSeconds(double seconds) {
        return TimeSpan(std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)));
    }

    constexpr Duration ToDuration() const { return m_duration; }
    constexpr std::int64_t Ticks() const { return m_duration.count(); }
    // The whole span in seconds, with its fraction.
    constexpr double TotalSeconds() const { return std::chrono::duration<double>(m_duration).count(); }

    // By tick count: the browser build's libc++ 13 has no <=> for std::chrono::duration.
    constexpr auto operator<=>(const TimeSpan& other) const { return Ticks() <=> other.Ticks(); }
    constexpr bool operator==(const TimeSpan&) const = default;

private:
    Duration m_duration{};
};

} // namespace engine

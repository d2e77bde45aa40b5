#pragma once

#include <cstdint>

namespace engine {

// Game time of the running frame. `time` is the sum of every frame's delta so far.
struct Time {
    double time = 0;
    float deltaTime = 0;
    std::uint64_t frameCount = 0;
};

// Game-time comparisons allow for the rounding of summed frame deltas.
inline constexpr double kTimeEpsilon = 1e-6;

} // namespace engine

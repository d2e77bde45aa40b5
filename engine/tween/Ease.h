#pragma once

namespace engine {

// How a tween's progress maps to its value. Out-quad (fast start, gentle end) is the default.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine
};

// The eased value of a progress t in 0..1; every ease maps 0 to 0 and 1 to 1.
float EaseValue(Ease ease, float t);

} // namespace engine

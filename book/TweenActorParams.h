#pragma once

#include "book/PerformanceParams.h"

#include <functional>
#include <glm/vec3.hpp>

namespace Vellora::Performance {

// Parameters of the tweened performances (move, scale, rotate, highlights).
class TweenActorParams : public PerformanceParams {
public:
    // Where the actor is put before the tween; the page loader overwrites it, never read from text.
    glm::vec3 StartValues{0.0f};
    float duration{1.0f};
    // Not 0: the tween runs at this speed instead of lasting `duration`.
    float speed{0.0f};
    // Called when the tween completes; set in code, never read from text.
    std::function<void()> OnComplete;
    // Read by the page loader only: put the actor back to its start values once the tween completes.
    bool Reset{false};
    bool YoYo{false};
    glm::vec3 EndValues{0.0f};
};

} // namespace Vellora::Performance

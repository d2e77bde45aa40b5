#pragma once

#include "book/PerformanceParams.h"

#include <optional>
#include <string>

namespace Vellora::Performance {

class SpriteAnimationParams : public PerformanceParams {
public:
    // Name of one of the actor's frame animations.
    std::optional<std::string> AnimationName;
};

} // namespace Vellora::Performance

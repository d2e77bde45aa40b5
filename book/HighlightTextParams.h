#pragma once

#include "book/TweenActorParams.h"

#include <glm/vec4.hpp>

namespace Vellora::Performance {

// The pulse of a word's scale and colour. Made in code only; book descriptions never name it.
class HighlightTextParams : public TweenActorParams {
public:
    // 0 here, unlike HighlightParams: callers always give the factor.
    float scaleMultiplier{0.0f};
    float delay{0.0f};
    glm::vec4 color{0.0f};
};

} // namespace Vellora::Performance

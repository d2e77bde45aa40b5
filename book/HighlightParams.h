#pragma once

#include "book/TweenActorParams.h"

namespace Vellora::Performance {

// A pulse of the actor's scale. Of the inherited fields only duration, speed, OnComplete,
// AllowInterrupt and InvokerList are used.
class HighlightParams : public TweenActorParams {
public:
    // Factor applied to the actor's local scale at the top of the pulse.
    float ScaleMultiplier{1.5f};
};

} // namespace Vellora::Performance

#pragma once

#include "performance/TweenActorParams.h"

namespace Vellora::Performance {

// EndValues is the target world position.
class MoveParams : public TweenActorParams {};

} // namespace Vellora::Performance

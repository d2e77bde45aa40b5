#pragma once

#include "book/TweenActorParams.h"

namespace Vellora::Performance {

// EndValues is the target world position.
class MoveParams : public TweenActorParams {};

} // namespace Vellora::Performance

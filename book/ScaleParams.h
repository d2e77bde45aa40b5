#pragma once

#include "book/TweenActorParams.h"

namespace Vellora::Performance {

// EndValues is the target local scale.
class ScaleParams : public TweenActorParams {};

} // namespace Vellora::Performance

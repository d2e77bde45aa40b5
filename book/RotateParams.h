#pragma once

#include "book/TweenActorParams.h"

namespace Vellora::Performance {

// EndValues is the rotation in degrees added about the actor's local axes.
class RotateParams : public TweenActorParams {};

} // namespace Vellora::Performance

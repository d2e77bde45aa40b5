#pragma once

#include "performance/TweenActorPerformance.h"

namespace Vellora::Performance {

class RotateParams;

// Sets the local rotation to the Euler angles StartValues, then adds EndValues (degrees about
// the actor's own axes) with a tween.
class RotateActorPerformance : public TweenActorPerformance {
public:
    using TweenActorPerformance::Init;
    // From a record; without one, the defaults and no message.
    RotateActorPerformance& Init(const RotateParams* i_rcParams);

    std::string_view FullTypeName() const override { return "Vellora.Performance.RotateActorPerformance"; }

    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Cancel, then the world rotation (not the local one) becomes StartValues.
    void UnPerform(engine::GameObject* i_rcActor) override;
};

} // namespace Vellora::Performance

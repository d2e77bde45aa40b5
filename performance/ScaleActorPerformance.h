#pragma once

#include "performance/TweenActorPerformance.h"

namespace Vellora::Performance {

class ScaleParams;

// Puts the actor at StartValues (local scale), then tweens it to EndValues.
class ScaleActorPerformance : public TweenActorPerformance {
public:
    using TweenActorPerformance::Init;
    // From a record; without one, the defaults and no message.
    ScaleActorPerformance& Init(const ScaleParams* i_rcParams);

    std::string_view FullTypeName() const override { return "Vellora.Performance.ScaleActorPerformance"; }

    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Cancel, then back at StartValues.
    void UnPerform(engine::GameObject* i_rcActor) override;
};

} // namespace Vellora::Performance

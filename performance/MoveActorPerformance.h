#pragma once

#include "performance/TweenActorPerformance.h"

namespace Vellora::Performance {

class MoveParams;

// Puts the actor at StartValues (world position), then tweens it to EndValues.
class MoveActorPerformance : public TweenActorPerformance {
public:
    MoveActorPerformance() = default;
    // From a record; without one, the construction values.
    explicit MoveActorPerformance(const MoveParams* i_rcParams);

    std::string_view FullTypeName() const override { return "Vellora.Performance.MoveActorPerformance"; }

    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Cancel, then back at StartValues.
    void UnPerform(engine::GameObject* i_rcActor) override;
};

} // namespace Vellora::Performance

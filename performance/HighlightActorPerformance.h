#pragma once

#include "performance/TweenActorPerformance.h"

namespace Vellora::Performance {

class HighlightParams;

// Pulses a graphic: its local scale grows by ScaleMultiplier and shrinks back. StartValues holds
// the scale recorded by the last Perform.
class HighlightActorPerformance : public TweenActorPerformance {
public:
    HighlightActorPerformance& Init(float i_scaleMultiplier = 1.5f, float i_duration = 1.0f,
                                    float i_speed = 0.0f, bool i_AllowInterrupt = true,
                                    std::function<void()> i_callback = {}, Invokers i_rcInvokers = {});
    // From a record; a missing one is logged and gives the defaults.
    HighlightActorPerformance& Init(const HighlightParams* i_rcParams);
    void SetScaleMultiplier(float i_scaleMultiplier = 1.5f) { ScaleMultiplier = i_scaleMultiplier; }

    std::string_view FullTypeName() const override { return "Vellora.Performance.HighlightActorPerformance"; }

    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    void Cancel(engine::GameObject* i_rcActor) override { TweenActorPerformance::Cancel(i_rcActor); }
    // Cancel, then the recorded scale.
    void UnPerform(engine::GameObject* i_rcActor) override;

    float ScaleMultiplier{0.0f};
};

} // namespace Vellora::Performance

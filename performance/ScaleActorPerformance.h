#pragma once

#include "performance/TweenedActorPerformance.h"

namespace Vellora::Performance {

class ScaleParams;

// The local scale.
struct ScaledSize {
    static void Put(engine::Transform& transform, glm::vec3 values);
    static void Tween(engine::GameObject& actor, const TweenActorPerformance& performance);
    static void PutBack(engine::Transform& transform, glm::vec3 values) { Put(transform, values); }
};

// Puts the actor at StartValues (local scale), then tweens it to EndValues.
class ScaleActorPerformance : public TweenedActorPerformance<ScaledSize> {
public:
    using TweenActorPerformance::Init;
    // From a record; without one, the defaults and no message.
    ScaleActorPerformance& Init(const ScaleParams* i_rcParams);

    std::string_view FullTypeName() const override { return "Vellora.Performance.ScaleActorPerformance"; }
};

} // namespace Vellora::Performance

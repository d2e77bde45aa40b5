#pragma once

#include "performance/TweenedActorPerformance.h"

namespace Vellora::Performance {

class RotateParams;

// The Euler angles: set locally before the tween, which adds about the actor's own axes; put back
// as the world rotation (not the local one).
struct TurnedAngles {
    static void Put(engine::Transform& transform, glm::vec3 values);
    static void Tween(engine::GameObject& actor, const TweenActorPerformance& performance);
    static void PutBack(engine::Transform& transform, glm::vec3 values);
};

// Sets the local rotation to the Euler angles StartValues, then adds EndValues (degrees about
// the actor's own axes) with a tween.
class RotateActorPerformance : public TweenedActorPerformance<TurnedAngles> {
public:
    using TweenActorPerformance::Init;
    // From a record; without one, the defaults and no message.
    RotateActorPerformance& Init(const RotateParams* i_rcParams);

    std::string_view FullTypeName() const override { return "Vellora.Performance.RotateActorPerformance"; }
};

} // namespace Vellora::Performance

#pragma once

#include "performance/TweenedActorPerformance.h"

namespace Vellora::Performance {

class MoveParams;

// The world position.
struct MovedPosition {
    static void Put(engine::Transform& transform, glm::vec3 values);
    static void Tween(engine::GameObject& actor, const TweenActorPerformance& performance);
    static void PutBack(engine::Transform& transform, glm::vec3 values) { Put(transform, values); }
};

// Puts the actor at StartValues (world position), then tweens it to EndValues.
class MoveActorPerformance : public TweenedActorPerformance<MovedPosition> {
public:
    MoveActorPerformance() = default;
    // From a record; without one, the construction values.
    explicit MoveActorPerformance(const MoveParams* i_rcParams);

    std::string_view FullTypeName() const override { return "Vellora.Performance.MoveActorPerformance"; }
};

} // namespace Vellora::Performance

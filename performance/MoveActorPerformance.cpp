#include "performance/MoveActorPerformance.h"

#include "book/MoveParams.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

void MovedPosition::Put(engine::Transform& transform, glm::vec3 values) {
    transform.SetPosition(values);
}

void MovedPosition::Tween(engine::GameObject& actor, const TweenActorPerformance& p) {
    TweenSystem::Move(&actor, p.EndValues, p.duration, p.speed, p.OnComplete, p.YoYo);
}

MoveActorPerformance::MoveActorPerformance(const MoveParams* i_rcParams) {
    if (i_rcParams) TakeRecord(*i_rcParams);
}

} // namespace Vellora::Performance

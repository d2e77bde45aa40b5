#include "performance/ScaleActorPerformance.h"

#include "book/ScaleParams.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

void ScaledSize::Put(engine::Transform& transform, glm::vec3 values) {
    transform.SetLocalScale(values);
}

void ScaledSize::Tween(engine::GameObject& actor, const TweenActorPerformance& p) {
    TweenSystem::Scale(&actor, p.EndValues, p.duration, p.speed, p.OnComplete, p.YoYo);
}

ScaleActorPerformance& ScaleActorPerformance::Init(const ScaleParams* i_rcParams) {
    if (i_rcParams)
        TakeRecord(*i_rcParams);
    else
        TakeDefaults();
    return *this;
}

} // namespace Vellora::Performance

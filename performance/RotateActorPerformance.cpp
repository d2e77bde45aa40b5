#include "performance/RotateActorPerformance.h"

#include "book/RotateParams.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

void TurnedAngles::Put(engine::Transform& transform, glm::vec3 values) {
    transform.SetLocalEulerAngles(values);
}

void TurnedAngles::Tween(engine::GameObject& actor, const TweenActorPerformance& p) {
    TweenSystem::Rotate(&actor, p.EndValues, engine::RotateMode::LocalAxisAdd, p.duration, p.speed,
                        p.OnComplete, p.YoYo);
}

void TurnedAngles::PutBack(engine::Transform& transform, glm::vec3 values) {
    transform.SetEulerAngles(values);
}

RotateActorPerformance& RotateActorPerformance::Init(const RotateParams* i_rcParams) {
    if (i_rcParams)
        TakeRecord(*i_rcParams);
    else
        TakeDefaults();
    return *this;
}

} // namespace Vellora::Performance

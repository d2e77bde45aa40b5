#include "performance/ScaleActorPerformance.h"

#include "book/ScaleParams.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

ScaleActorPerformance& ScaleActorPerformance::Init(const ScaleParams* i_rcParams) {
    if (!i_rcParams) {
        TweenActorPerformance::Init(glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0.0f, true, {}, false,
                                    Invokers{});
        return *this;
    }
    Performance::Init(i_rcParams->InvokerList, i_rcParams->AllowInterrupt);
    EndValues = i_rcParams->EndValues;
    StartValues = i_rcParams->StartValues;
    duration = i_rcParams->duration;
    speed = i_rcParams->speed;
    OnComplete = i_rcParams->OnComplete;
    YoYo = i_rcParams->YoYo;
    return *this;
}

bool ScaleActorPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    i_rcActor->transform().SetLocalScale(StartValues);
    TweenSystem::Scale(i_rcActor, EndValues, duration, speed, OnComplete, YoYo);
    Performing = true;
    return true;
}

void ScaleActorPerformance::UnPerform(engine::GameObject* i_rcActor) {
    Cancel(i_rcActor);
    if (i_rcActor && i_rcActor->alive()) i_rcActor->transform().SetLocalScale(StartValues);
}

} // namespace Vellora::Performance

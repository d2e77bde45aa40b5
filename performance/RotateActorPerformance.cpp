#include "performance/RotateActorPerformance.h"

#include "book/RotateParams.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

RotateActorPerformance& RotateActorPerformance::Init(const RotateParams* i_rcParams) {
    if (!i_rcParams) {
        TweenActorPerformance::Init(glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0.0f, true, {}, false,
                                    Invokers{});
        return *this;
    }
    Performance::Init(i_rcParams->InvokerList, i_rcParams->AllowInterrupt);
    StartValues = i_rcParams->StartValues;
    duration = i_rcParams->duration;
    EndValues = i_rcParams->EndValues;
    speed = i_rcParams->speed;
    OnComplete = i_rcParams->OnComplete;
    YoYo = i_rcParams->YoYo;
    return *this;
}

bool RotateActorPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    i_rcActor->transform().SetLocalEulerAngles(StartValues);
    TweenSystem::Rotate(i_rcActor, EndValues, engine::RotateMode::LocalAxisAdd, duration, speed, OnComplete,
                        YoYo);
    Performing = true;
    return true;
}

void RotateActorPerformance::UnPerform(engine::GameObject* i_rcActor) {
    Cancel(i_rcActor);
    if (i_rcActor && i_rcActor->alive()) i_rcActor->transform().SetEulerAngles(StartValues);
}

} // namespace Vellora::Performance

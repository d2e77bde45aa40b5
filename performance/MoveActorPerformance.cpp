#include "performance/MoveActorPerformance.h"

#include "book/MoveParams.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

MoveActorPerformance::MoveActorPerformance(const MoveParams* i_rcParams) {
    if (!i_rcParams) return;
    Performance::Init(i_rcParams->InvokerList, i_rcParams->AllowInterrupt);
    StartValues = i_rcParams->StartValues;
    duration = i_rcParams->duration;
    EndValues = i_rcParams->EndValues;
    speed = i_rcParams->speed;
    OnComplete = i_rcParams->OnComplete;
    YoYo = i_rcParams->YoYo;
}

bool MoveActorPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    i_rcActor->transform().SetPosition(StartValues);
    TweenSystem::Move(i_rcActor, EndValues, duration, speed, OnComplete, YoYo);
    Performing = true;
    return true;
}

void MoveActorPerformance::UnPerform(engine::GameObject* i_rcActor) {
    Cancel(i_rcActor);
    if (i_rcActor && i_rcActor->alive()) i_rcActor->transform().SetPosition(StartValues);
}

} // namespace Vellora::Performance

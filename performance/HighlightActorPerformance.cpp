#include "performance/HighlightActorPerformance.h"

#include "book/HighlightParams.h"
#include "engine/log/Log.h"
#include "performance/TweenSystem.h"

#include <utility>

namespace Vellora::Performance {

HighlightActorPerformance& HighlightActorPerformance::Init(float i_scaleMultiplier, float i_duration,
                                                           float i_speed, bool i_AllowInterrupt,
                                                           std::function<void()> i_callback,
                                                           Invokers i_rcInvokers) {
    Performance::Init(i_rcInvokers, i_AllowInterrupt);
    EndValues = glm::vec3(0.0f);
    StartValues = glm::vec3(0.0f);
    duration = i_duration;
    speed = i_speed;
    OnComplete = std::move(i_callback);
    ScaleMultiplier = i_scaleMultiplier;
    YoYo = false;
    return *this;
}

HighlightActorPerformance& HighlightActorPerformance::Init(const HighlightParams* i_rcParams) {
    if (!i_rcParams) {
        engine::Log::Warning("Performance of Type {0} received Null param object,using default Values",
                             FullTypeName());
        // These values repeat the default arguments in the header; change both together.
        return Init(1.5f, 1.0f, 0.0f, true, {}, Invokers{});
    }
    return Init(i_rcParams->ScaleMultiplier, i_rcParams->duration, i_rcParams->speed,
                i_rcParams->AllowInterrupt, i_rcParams->OnComplete, i_rcParams->InvokerList);
}

bool HighlightActorPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    // Read before the tween starts to change it. With a scale of 2 and a factor of 1.5 the pulse
    // peaks at 3, and UnPerform goes back to 2.
    StartValues = i_rcActor->transform().localScale();
    TweenSystem::Highlight(i_rcActor, ScaleMultiplier, duration, speed, OnComplete);
    Performing = true;
    return true;
}

void HighlightActorPerformance::UnPerform(engine::GameObject* i_rcActor) {
    // Cancel comes first so that a running pulse cannot write over the restored scale.
    Cancel(i_rcActor);
    if (i_rcActor && i_rcActor->alive()) i_rcActor->transform().SetLocalScale(StartValues);
}

} // namespace Vellora::Performance

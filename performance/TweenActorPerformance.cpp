#include "performance/TweenActorPerformance.h"

#include "book/TweenActorParams.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

#include <utility>

namespace Vellora::Performance {

TweenActorPerformance& TweenActorPerformance::Init(glm::vec3 i_vStartPosition, glm::vec3 i_vEndPosition,
                                                   float i_duration, float i_speed, bool i_AllowInterrupt,
                                                   std::function<void()> i_callback, bool i_yoyo,
                                                   Invokers i_rcInvokers) {
    Performance::Init(i_rcInvokers, i_AllowInterrupt);
    EndValues = i_vEndPosition;
    StartValues = i_vStartPosition;
    duration = i_duration;
    speed = i_speed;
    OnComplete = std::move(i_callback);
    YoYo = i_yoyo;
    return *this;
}

TweenActorPerformance& TweenActorPerformance::Init(const TweenActorParams* i_rcParams) {
    if (!i_rcParams) {
        engine::Log::Warning("Performance of Type {0} received Null param object,using default Values",
                             FullTypeName());
        return Init(glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0.0f, true, {}, false, Invokers{});
    }
    // The Init called here is virtual, so a derived kind that overrides it also receives the
    // values of a record.
    return Init(i_rcParams->StartValues, i_rcParams->EndValues, i_rcParams->duration, i_rcParams->speed,
                i_rcParams->AllowInterrupt, i_rcParams->OnComplete, i_rcParams->YoYo,
                i_rcParams->InvokerList);
}

void TweenActorPerformance::Cancel(engine::GameObject* i_rcActor) {
    // The tween manager is reached through the actor, so a null or destroyed one has to be turned
    // away first.
    if (!i_rcActor || !i_rcActor->alive()) return;
    engine::TweenManager& tweens = i_rcActor->engine().tweens();
    engine::TweenKey key(i_rcActor);
    // Restart first so every tweened value goes back to where its tween began.
    tweens.Restart(key, engine::Tween::Delay::Keep);
    tweens.Kill(key);
}

} // namespace Vellora::Performance

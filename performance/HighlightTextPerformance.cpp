#include "performance/HighlightTextPerformance.h"

#include "book/HighlightTextParams.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "performance/TweenSystem.h"

#include <utility>

namespace Vellora::Performance {

HighlightTextPerformance& HighlightTextPerformance::Init(glm::vec4 i_color, float i_scaleMultiplier,
                                                         float i_delay, float i_duration, float i_speed,
                                                         bool i_AllowInterrupt,
                                                         std::function<void()> i_callback,
                                                         Invokers i_rcInvokers) {
    Performance::Init(i_rcInvokers, i_AllowInterrupt);
    EndValues = glm::vec3(0.0f);
    // The inherited StartValues play no part in the restore here. That uses startScale and
    // startColor, which Init leaves alone until the next Perform.
    StartValues = glm::vec3(0.0f);
    duration = i_duration;
    speed = i_speed;
    OnComplete = std::move(i_callback);
    scaleMultiplier = i_scaleMultiplier;
    delay = i_delay;
    color = i_color;
    YoYo = false;
    return *this;
}

HighlightTextPerformance& HighlightTextPerformance::Init(const HighlightTextParams* i_rcParams) {
    if (!i_rcParams) {
        engine::Log::Warning("Null param object passed, using default values");
        return Init(Yellow, 1.5f, 0.0f, 1.0f, 0.0f, true, {}, Invokers{});
    }
    // The record's values are passed on as they stand: a scaleMultiplier that was never set
    // arrives as 0, not as the 1.5 used above.
    return Init(i_rcParams->color, i_rcParams->scaleMultiplier, i_rcParams->delay, i_rcParams->duration,
                i_rcParams->speed, i_rcParams->AllowInterrupt, i_rcParams->OnComplete,
                i_rcParams->InvokerList);
}

glm::vec4 HighlightTextPerformance::GetActorColor(engine::GameObject* i_rcActor) const {
    if (i_rcActor && i_rcActor->alive())
        if (auto* text = i_rcActor->GetComponent<engine::Text>()) return text->color;
    // Perform records this black for an actor without a text element too. It does no harm on
    // Cancel, because ChangeText then finds no text to colour.
    return {0.0f, 0.0f, 0.0f, 1.0f};
}

void HighlightTextPerformance::ChangeText(engine::GameObject* i_rcActor, glm::vec4 i_color) const {
    if (i_rcActor && i_rcActor->alive())
        if (auto* text = i_rcActor->GetComponent<engine::Text>()) text->color = i_color;
}

bool HighlightTextPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    startColor = GetActorColor(i_rcActor);
    startScale = i_rcActor->transform().localScale();
    TweenSystem::HighlightText(i_rcActor, color, scaleMultiplier, delay, duration, speed, OnComplete, false);
    Performing = true;
    return true;
}

void HighlightTextPerformance::Cancel(engine::GameObject* i_rcActor) {
    // For a missing or dead actor the base Cancel is not reached either, so Performing stays as it
    // was.
    if (!i_rcActor || !i_rcActor->alive()) return;
    // The flag is tested only after this call, so the restore below depends on the base leaving
    // Performing set.
    TweenActorPerformance::Cancel(i_rcActor);
    // Before the first Perform nothing was recorded; a zero scale would make the word vanish.
    if (!Performing) return;
    i_rcActor->transform().SetLocalScale(startScale);
    ChangeText(i_rcActor, startColor);
}

} // namespace Vellora::Performance

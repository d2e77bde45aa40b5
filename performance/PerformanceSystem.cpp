#include "performance/PerformanceSystem.h"

#include "book/SpriteAnimationParams.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "performance/NavigationPerformance.h"
#include "performance/PerformanceComponent.h"
#include "performance/SpriteAnimationPerformance.h"
#include "performance/TweenSystem.h"

namespace Vellora::Performance {

PerformanceComponent* PerformanceSystem::InitializeComponent(engine::GameObject* rcActor) {
    if (!rcActor || !rcActor->alive()) {
        engine::Log::Error("passed a null Actor!");
        return nullptr;
    }
    if (auto* registry = rcActor->GetComponent<PerformanceComponent>()) return registry;
    return &rcActor->AddComponent<PerformanceComponent>();
}

bool PerformanceSystem::AddPerformance(engine::GameObject* rcActor,
                                       const std::shared_ptr<Performance>& rcPerformance,
                                       PromptType promptType, engine::GameObject* rcInvoker,
                                       Invokers rcInvokers) {
    PerformanceComponent* registry = InitializeComponent(rcActor);
    // The registry is created before the performance is tested, so a null performance gives false
    // but still leaves the actor with a registry.
    if (!registry || !rcPerformance) return false;
    registry->AddPerformance(rcPerformance, promptType, rcInvoker, rcInvokers);
    return true;
}

void PerformanceSystem::SendPrompt(engine::GameObject* rcInvoker, engine::GameObject* rcActor,
                                   PromptType promptType) {
    if (PerformanceComponent* registry = InitializeComponent(rcActor))
        registry->Prompt(rcInvoker, promptType);
}

bool PerformanceSystem::IsPerforming(engine::GameObject* i_rcActor) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    auto* registry = i_rcActor->GetComponent<PerformanceComponent>();
    if (!registry) return false;
    if (TweenSystem::IsTweening(i_rcActor)) return true;
    // A finished animation keeps its Performing flag until UnPerform, so the actor still counts as
    // busy: a performance that uses the base CanPerform without AllowInterrupt stays refused after
    // the animation has ended.
    for (const auto& animation : registry->GetPerformancesOfType<SpriteAnimationPerformance>())
        if (animation->IsPerforming()) return true;
    return false;
}

void PerformanceSystem::CancelAllPerformances(engine::GameObject* i_rcActor, bool /*i_complete*/) {
    // This cancels without undoing, so an animation that was performing still counts in
    // IsPerforming afterwards.
    if (PerformanceComponent* registry = InitializeComponent(i_rcActor)) registry->CancelAll();
}

void PerformanceSystem::RemoveAllPerformances(engine::GameObject* i_rcActor) {
    // The emptied registry stays on the actor; during a walk it refuses, and nothing is cancelled.
    if (PerformanceComponent* registry = InitializeComponent(i_rcActor)) registry->CancelAndRemoveAll();
}

void PerformanceSystem::CancelPerformancesByType(engine::GameObject* i_rcActor, PromptType i_ePromptType) {
    if (PerformanceComponent* registry = InitializeComponent(i_rcActor))
        registry->CancelByPromptType(i_ePromptType);
}

void PerformanceSystem::CancelAndRemoveByType(engine::GameObject* i_rcActor, PromptType i_ePromptType) {
    if (PerformanceComponent* registry = InitializeComponent(i_rcActor))
        registry->CancelAndRemoveByType(i_ePromptType);
}

std::optional<std::string> PerformanceSystem::ExposeProperties(engine::GameObject* /*i_rcObject*/) {
    return std::nullopt;
}

std::shared_ptr<SpriteAnimationPerformance>
PerformanceSystem::GetSpriteAnimationPerformance(const engine::SpriteAnimator* rcAnimator,
                                                 const SpriteAnimationParams* i_rcParams) {
    auto performance = std::make_shared<SpriteAnimationPerformance>();
    // Without both arguments the caller still gets an object, but its Perform fails until an
    // AnimationName is set, and AllowInterrupt stays false.
    if (rcAnimator && i_rcParams) {
        performance->AnimationName = i_rcParams->AnimationName;
        performance->Init(i_rcParams->InvokerList, i_rcParams->AllowInterrupt);
    } else {
        engine::Log::Warning("Performance and/or animator is null!");
    }
    return performance;
}

std::shared_ptr<NavigationPerformance>
PerformanceSystem::GetNavigationPerformance(const NavigationParams* i_rcParams) {
    auto performance = std::make_shared<NavigationPerformance>();
    // A null record goes straight on to Init; it is not tested here as the sprite parameters are.
    performance->Init(i_rcParams);
    return performance;
}

} // namespace Vellora::Performance

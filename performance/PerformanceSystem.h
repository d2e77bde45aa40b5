#pragma once

#include "book/PromptType.h"
#include "performance/Performance.h"
#include "performance/TweenActorPerformance.h"

#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
class SpriteAnimator;
} // namespace engine
class NavigationParams;
class NavigationPerformance;

namespace Vellora::Performance {

class PerformanceComponent;
class SpriteAnimationParams;
class SpriteAnimationPerformance;

// What the rest of the reader calls to register, prompt and cancel performances. Every operation
// that takes an actor gives it a registry when it has none; a null actor is logged and ignored.
class PerformanceSystem {
public:
    // The actor's registry, added when it has none; null (with an error line) for a null actor.
    static PerformanceComponent* InitializeComponent(engine::GameObject* rcActor);
    // False when there is no actor or no performance.
    static bool AddPerformance(engine::GameObject* rcActor, const std::shared_ptr<Performance>& rcPerformance,
                               PromptType promptType = PromptType::PairedClick,
                               engine::GameObject* rcInvoker = nullptr, Invokers rcInvokers = {});
    static void SendPrompt(engine::GameObject* rcInvoker, engine::GameObject* rcActor, PromptType promptType);
    // The actor has a registry, and a tween runs on it or one of its frame animations has performed.
    static bool IsPerforming(engine::GameObject* i_rcActor);
    // `i_complete` has no effect.
    static void CancelAllPerformances(engine::GameObject* i_rcActor, bool i_complete = false);
    static void RemoveAllPerformances(engine::GameObject* i_rcActor);
    static void CancelPerformancesByType(engine::GameObject* i_rcActor, PromptType i_ePromptType);
    static void CancelAndRemoveByType(engine::GameObject* i_rcActor, PromptType i_ePromptType);
    // Always no text.
    static std::optional<std::string> ExposeProperties(engine::GameObject* i_rcObject);

    // A new tweened performance of kind T; with `doInit` its tween Init is run (no yo-yo, no
    // invokers). Without it, the construction values stand (AllowInterrupt false included).
    template <typename T>
    static std::shared_ptr<T>
    GetTweenPerformance(bool doInit = false, glm::vec3 startValues = glm::vec3(0.0f),
                        glm::vec3 endValues = glm::vec3(0.0f), float duration = 1.0f, float speed = 0.0f,
                        bool allowInterrupt = true, std::function<void()> OnComplete = {}) {
        auto performance = std::make_shared<T>();
        // Qualified: the highlight kinds hide the tween Init behind their own.
        if (performance && doInit)
            performance->TweenActorPerformance::Init(startValues, endValues, duration, speed, allowInterrupt,
                                                     std::move(OnComplete), false, Invokers{});
        return performance;
    }
    // The animator is only tested for presence; the performance finds the actor's own when it plays.
    static std::shared_ptr<SpriteAnimationPerformance>
    GetSpriteAnimationPerformance(const engine::SpriteAnimator* rcAnimator,
                                  const SpriteAnimationParams* i_rcParams);
    static std::shared_ptr<NavigationPerformance>
    GetNavigationPerformance(const NavigationParams* i_rcParams);
};

} // namespace Vellora::Performance

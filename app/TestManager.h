#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace Vellora::Performance {

class TweenActorPerformance;

// A bench for the tweened performances: applies them to one actor directly, without a registry,
// and offers multi-level undo and redo over the applied ones. Its operations are bound to the
// bench scene's buttons; nothing in the reader calls them.
class TestManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> rcActor;
    // Kept with the bench's settings; no operation uses it.
    glm::vec3 endPos{0.0f};
    glm::vec3 endScale{1.0f};
    glm::vec3 endRotation{0.0f};
    float duration{1.0f};
    // 0: the performances last `duration`.
    float speed{0.0f};
    float scaleMultiplier{1.5f};
    // The undo position: entries before it are applied, entries from it on are undone.
    int currentPerformance{0};

    // Pulses the actor and scales it from (1, 1, 1) to endScale; when the scale completes, the
    // rotation by endRotation is applied.
    void Start() override;
    void Update() override {}

    // Performs the performance on the actor and, when it starts, appends it to the list (behind
    // any undone entries, which are kept).
    void AddPerformance(const std::shared_ptr<TweenActorPerformance>& performance,
                        engine::GameObject* i_rcActor);
    // Undoes up to `levels` applied performances, newest first.
    void Undo(int levels);
    // Performs again up to `levels` undone performances, oldest first.
    void Redo(int levels);
    // The actor's transform back to the identity: unscaled, unrotated, at the origin.
    void Reset();

    const std::vector<std::shared_ptr<TweenActorPerformance>>& performances() const { return Performances; }

private:
    std::vector<std::shared_ptr<TweenActorPerformance>> Performances;
    // Kept with the bench's settings; no operation uses it.
    int tweenCount{0};
};

} // namespace Vellora::Performance

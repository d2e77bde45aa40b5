#pragma once

#include "performance/TweenActorPerformance.h"

namespace Vellora::Performance {

// Records an actor's scale and rotation so that it can be turned back; nothing moves on Perform.
// The end values are kept for a future animation; nothing plays them yet.
class HighlightRotateSequence : public TweenActorPerformance {
public:
    // Stores the end rotation and scale only: no invokers, AllowInterrupt untouched.
    HighlightRotateSequence& Init(glm::vec3 i_rotation, glm::vec3 i_scale, float i_duration = 1.0f,
                                  float i_speed = 0.0f, std::function<void()> i_callback = {});

    std::string_view FullTypeName() const override { return "Vellora.Performance.HighlightRotateSequence"; }

    // Records the local scale and world rotation; never sets Performing.
    bool Perform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker = nullptr) override;
    // Cancel, the recorded scale, then a one-second turn back to the recorded angles.
    void UnPerform(engine::GameObject* i_rcActor) override;

    glm::vec3 recordedScale() const { return startScale; }
    glm::vec3 recordedRotation() const { return startRotation; }

private:
    glm::vec3 endScale{0.0f};
    glm::vec3 endRotation{0.0f};
    glm::vec3 startScale{0.0f};
    glm::vec3 startRotation{0.0f};
};

} // namespace Vellora::Performance

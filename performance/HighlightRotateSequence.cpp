/*
 * Remembers an actor's pose in Perform and gives it back in UnPerform, the scale at once and the
 * rotation as a tween. Init fills only the end values, which neither of the two reads.
 */
#include "performance/HighlightRotateSequence.h"

#include "performance/TweenSystem.h"

namespace Vellora::Performance {

HighlightRotateSequence& HighlightRotateSequence::Init(glm::vec3 i_rotation, glm::vec3 i_scale,
                                                       float /*i_duration*/, float /*i_speed*/,
                                                       std::function<void()> /*i_callback*/) {
    endRotation = i_rotation;
    endScale = i_scale;
    return *this;
}

bool HighlightRotateSequence::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (!i_rcActor || !i_rcActor->alive()) return false;
    startScale = i_rcActor->transform().localScale();
    startRotation = i_rcActor->transform().eulerAngles();
    return true;
}

void HighlightRotateSequence::UnPerform(engine::GameObject* i_rcActor) {
    Cancel(i_rcActor);
    if (!i_rcActor || !i_rcActor->alive()) return;
    i_rcActor->transform().SetLocalScale(startScale);
    // This turn is a new tween, so it has to start after Cancel, which could otherwise stop it
    // too.
    TweenSystem::Rotate(i_rcActor, startRotation, engine::RotateMode::Fast, 1.0f, 0.0f, {}, false);
}

} // namespace Vellora::Performance

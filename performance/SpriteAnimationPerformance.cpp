/*
 * Plays a named frame animation through the actor's SpriteAnimator, which is looked up on every
 * call because a performance is not tied to one actor. CanPerform asks whether the animator is
 * playing now, not whether Performing is set, so a finished animation can start again even without
 * AllowInterrupt.
 */
#include "performance/SpriteAnimationPerformance.h"

#include "engine/log/Log.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"

namespace Vellora::Performance {

namespace {

engine::SpriteAnimator* AnimatorOf(engine::GameObject* actor) {
    return actor && actor->alive() ? actor->GetComponent<engine::SpriteAnimator>() : nullptr;
}

} // namespace

bool SpriteAnimationPerformance::CanPerform(engine::GameObject* i_rcActor, engine::GameObject* i_rcInvoker) {
    if (!AdmitsInvoker(i_rcInvoker)) return false;
    engine::SpriteAnimator* animator = AnimatorOf(i_rcActor);
    if (!animator) return false;
    if (animator->isPlaying()) return AllowInterrupt;
    return true;
}

bool SpriteAnimationPerformance::Perform(engine::GameObject* i_rcActor, engine::GameObject* /*i_rcInvoker*/) {
    if (i_rcActor && i_rcActor->alive() && AnimationName && !AnimationName->empty()) {
        if (engine::SpriteAnimator* animator = AnimatorOf(i_rcActor)) {
            // Either component may be switched off, so both are enabled before Play.
            animator->SetEnabled(true);
            if (engine::SpriteRenderer* renderer = animator->spriteRenderer()) renderer->SetEnabled(true);
            animator->Play(*AnimationName, engine::SpriteAnimator::Playback::OneShot);
            Performing = true;
            return true;
        }
        // Control falls through from here, so a missing animator also logs the general error
        // below.
        engine::Log::Error("SpriteAnimator is null!");
    }
    engine::Log::Error("Actor and/or Anim is null");
    return false;
}

void SpriteAnimationPerformance::Cancel(engine::GameObject* i_rcActor) {
    engine::SpriteAnimator* animator = AnimatorOf(i_rcActor);
    if (animator && animator->isPlaying()) animator->Stop();
}

void SpriteAnimationPerformance::UnPerform(engine::GameObject* i_rcActor) {
    if (engine::SpriteAnimator* animator = AnimatorOf(i_rcActor)) {
        // An idle animator is started first, so Restart acts on a playing animation before Stop
        // halts it.
        if (!animator->isPlaying()) animator->PlayCurrent();
        animator->Restart();
        animator->Stop();
    }
    // This runs even without an animator, so Performing is cleared for a destroyed actor too.
    Performance::UnPerform(i_rcActor);
}

} // namespace Vellora::Performance

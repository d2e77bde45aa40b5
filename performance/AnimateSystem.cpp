#include "performance/AnimateSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/AnimationController.h"

bool AnimateSystem::ValidateArgs(std::initializer_list<const void*> i_params) {
    for (const void* param : i_params) {
        if (!param) {
            engine::Log::Warning(
                "One or more required arguments in this method is null. Please provide a value.");
            return false;
        }
    }
    return true;
}

void AnimateSystem::ClipPlay(engine::GameObject* i_rcActor, const std::string& i_trigger, float i_playTime) {
    const void* actor = i_rcActor && i_rcActor->alive() ? i_rcActor : nullptr;
    if (!ValidateArgs({actor})) return;
    auto* controller = i_rcActor->GetComponent<engine::AnimationController>();
    auto* audio = i_rcActor->GetComponent<engine::AudioSource>();
    if (!controller || !audio) return;
    controller->speed = 1.0f / i_playTime;
    controller->SetTrigger(i_trigger);
}

void AnimateSystem::ClipResume(engine::GameObject* i_rcActor) {
    // A missing actor is ignored rather than trusted.
    if (!i_rcActor || !i_rcActor->alive()) return;
    if (auto* controller = i_rcActor->GetComponent<engine::AnimationController>()) {
        controller->Play("textzoomin");
        controller->ResetTrigger("tapme");
    }
}

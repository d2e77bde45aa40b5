/*
 * Steps a small state machine and writes the current state's curves to the transform. Update
 * advances the time, lets TakeTransition change state, applies the pose and requests another frame
 * while Moves says something can still happen. Play and SetTrigger also request a frame, so that a
 * controller at rest starts running again.
 */
#include "engine/render/AnimationController.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

void AnimationController::SetController(std::shared_ptr<AnimationControllerAsset> controller) {
    m_controller = std::move(controller);
    m_state = m_controller ? m_controller->defaultState : std::string();
    m_time = 0;
    m_triggers.clear();
}

const AnimationControllerAsset::State* AnimationController::state() const {
    return m_controller ? m_controller->FindState(m_state) : nullptr;
}

float AnimationController::normalizedTime() const {
    const auto* s = state();
    if (!s) return 0;
    // The result is not limited to 1: a state that has ended keeps counting up. A state without
    // length counts as finished, so an exit time of 1 is met at once.
    return s->length > 0 ? m_time / s->length : 1.0f;
}

bool AnimationController::Play(std::string_view stateName, int /*layer*/,
                               std::optional<float> normalizedTimeAt) {
    if (!m_controller) return false;
    const auto* s = m_controller->FindState(stateName);
    if (!s) return false;
    m_state = s->name;
    m_time = normalizedTimeAt ? *normalizedTimeAt * s->length : 0.0f;
    ApplyPose();
    if (Moves()) engine().RequestFrame();
    return true;
}

void AnimationController::SetTrigger(std::string_view trigger) {
    m_triggers.emplace(trigger);
    if (Moves()) engine().RequestFrame();
}

bool AnimationController::Moves() const {
    const auto* s = state();
    if (!s) return false;
    // A state without curves (an idle state) holds the pose however long it runs.
    const bool posed = !s->localPosition.empty() || !s->localScale.empty() || !s->localEulerAngles.empty();
    if (posed && ((s->loop && s->length > 0) || m_time < s->length)) return true;
    // A transition still to come: its trigger is set, or its exit time is ahead.
    for (const auto& t : m_controller->transitions) {
        if (t.from != "Any" && t.from != m_state) continue;
        // This mirrors the conditions in TakeTransition: without a trigger, a transition needs an
        // exit time and a named source state. Frames thus keep coming while one is pending, even
        // if no curve moves.
        if (t.trigger.empty() ? t.exitTime && t.from != "Any" : IsTriggerSet(t.trigger)) return true;
    }
    return false;
}

void AnimationController::ResetTrigger(std::string_view trigger) {
    if (auto it = m_triggers.find(trigger); it != m_triggers.end()) m_triggers.erase(it);
}

bool AnimationController::TakeTransition() {
    // The first transition that can fire wins, and at most one fires per call, so the asset's
    // order is the priority.
    for (const auto& t : m_controller->transitions) {
        if (t.from != "Any" && t.from != m_state) continue;
        bool fire = false;
        if (!t.trigger.empty()) {
            auto it = m_triggers.find(t.trigger);
            if (it == m_triggers.end()) continue;
            // The trigger stays set while its exit time is ahead, so the transition fires later
            // without a second SetTrigger.
            if (t.exitTime && normalizedTime() < *t.exitTime) continue;
            m_triggers.erase(it); // a trigger is used up by the transition it fires
            fire = true;
        } else if (t.exitTime && t.from != "Any") {
            fire = normalizedTime() >= *t.exitTime;
        }
        if (fire) {
            m_state = t.to;
            m_time = 0;
            return true;
        }
    }
    return false;
}

void AnimationController::Update() {
    const auto* s = state();
    if (!s) return;
    m_time += engine().time().deltaTime * speed;
    if (s->loop && s->length > 0 && m_time >= s->length) {
        // A looping state keeps its exit-time transitions: check them before wrapping.
        if (!TakeTransition()) m_time = std::fmod(m_time, s->length);
    } else {
        TakeTransition();
    }
    // The state may have just changed, so ApplyPose looks it up again instead of using s.
    ApplyPose();
    if (Moves()) engine().RequestFrame();
}

void AnimationController::ApplyPose() {
    const auto* s = state();
    if (!s) return;
    // A state that does not loop holds its last pose: 2.3 seconds into a length of 2 evaluates at
    // 2.
    float t = s->loop || m_time <= s->length ? m_time : s->length;
    if (t < 0) t = 0;
    Transform& tr = transform();
    if (!s->localPosition.empty()) tr.SetLocalPosition(s->localPosition.Evaluate(t));
    if (!s->localScale.empty()) tr.SetLocalScale(s->localScale.Evaluate(t));
    if (!s->localEulerAngles.empty()) tr.SetLocalEulerAngles(s->localEulerAngles.Evaluate(t));
}

} // namespace engine

#pragma once

#include "engine/assets/AnimationControllerAsset.h"
#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Runs the states of an animation controller asset on its object's transform: the current state's
// curves are applied every frame while enabled; triggers and exit times move between states.
class AnimationController : public Component {
public:
    // Starts in the asset's default state.
    void SetController(std::shared_ptr<AnimationControllerAsset> controller);
    const std::shared_ptr<AnimationControllerAsset>& controller() const { return m_controller; }

    // Switches to a state, at a normalised time (0 start, 1 end) when given; the pose is applied
    // at once. The layer is accepted for callers that name one; there is only layer 0. False for
    // an unknown state.
    bool Play(std::string_view stateName, int layer = 0, std::optional<float> normalizedTime = std::nullopt);
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    bool IsTriggerSet(std::string_view trigger) const { return m_triggers.find(trigger) != m_triggers.end(); }

    float speed = 1.0f;

    const std::string& currentState() const { return m_state; }
    float normalizedTime() const;
    // True while the pose can still change by itself: a looping or unfinished state that poses,
    // or a transition still to come.
    bool Moves() const;

    void Update() override;

private:
    const AnimationControllerAsset::State* state() const;
    void ApplyPose();
    bool TakeTransition();

    std::shared_ptr<AnimationControllerAsset> m_controller;
    std::string m_state;
    float m_time = 0; // seconds into the current state
    std::set<std::string, std::less<>> m_triggers;
};

} // namespace engine

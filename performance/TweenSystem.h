#pragma once

#include "engine/tween/RotationTweener.h"

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>

namespace engine {
class GameObject;
}
class GameObjectClass;

namespace Vellora::Performance {

// The tweens of the tweened performances. Every tween or sequence started here is registered
// under its actor's scene object as its id: cancelling a performance and the registry's
// performing test find them that way. Nothing is kept; failures are log lines.
// `speed` 0 means the tween lasts `duration`; any other value makes it run at that speed.
class TweenSystem {
public:
    using TweenCallback = std::function<void()>;

    // The band round a lit word, a share of its font size wide, and its colour: dark enough that
    // the highlight yellow contrasts 13:1 with it, whatever the picture under the word.
    static constexpr float kLitWordOutlineShare = 0.06f;
    static constexpr glm::vec4 kLitWordOutline{0x2e / 255.0f, 0x1f / 255.0f, 0.0f, 1.0f};

    // World position. Starts nothing while a tween is registered under the actor.
    static void Move(engine::GameObject* i_rcActor, glm::vec3 i_endValues, float i_duration = 1.0f,
                     float i_speed = 0.0f, TweenCallback i_callBack = {}, bool i_yoyo = false);
    // Local scale.
    static void Scale(engine::GameObject* i_rcActor, glm::vec3 i_endValues, float i_duration = 1.0f,
                      float i_speed = 0.0f, TweenCallback i_callBack = {}, bool i_yoyo = false);
    // Local rotation to Euler angles in degrees: added about the local axes, or reached the shortest way.
    static void Rotate(engine::GameObject* i_rcActor, glm::vec3 i_endValues,
                       engine::RotateMode i_rotateMode = engine::RotateMode::LocalAxisAdd,
                       float i_duration = 1.0f, float i_speed = 0.0f, TweenCallback i_callBack = {},
                       bool i_yoyo = false);
    // Pulses the local scale up by the multiplier and back; the callback runs after the way back.
    static void Highlight(engine::GameObject* i_rcActor, float i_scaleMultiplier = 1.5f,
                          float i_duration = 1.0f, float i_speed = 0.0f, TweenCallback i_callBack = {});
    // A word's scale and text colour pulse together in one sequence, after `i_delay`; the word is
    // brought to the front of its siblings and its text animation is switched off for good.
    // While it is lit it is drawn above everything else on its canvas, with a dark outline.
    // `i_yoyo` has no effect: the pulse always comes back.
    static void HighlightText(engine::GameObject* i_rcActor, glm::vec4 i_color,
                              float i_scaleMultiplier = 1.5f, float i_delay = 0.0f, float i_duration = 1.0f,
                              float i_speed = 0.0f, TweenCallback i_callBack = {}, bool i_yoyo = false);
    // Puts a graphic back to the values of its description record, killing its transform's tweens.
    // The callback is required but not called.
    static void Reset(engine::GameObject* i_rcActor, const GameObjectClass* i_initialValues,
                      TweenCallback i_callBack = {});
    // Sets the colour of the actor's text element, if it has one.
    static void SetFaceColor(engine::GameObject* i_rcActor, glm::vec4 i_color = glm::vec4(0.0f));
    // A tween is registered under the actor or any of its components (playing or paused).
    static bool IsTweening(engine::GameObject* i_rcActor);

private:
    // False, with a warning, at the first missing value.
    static bool ValidateArgs(std::initializer_list<const void*> i_params);
};

} // namespace Vellora::Performance

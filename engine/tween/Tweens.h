#pragma once

#include "engine/tween/RotationTweener.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweener.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

namespace engine {

class Graphic;
class Material;
class Transform;

// Starting tweens. Each one is added to the engine's tween manager and plays from the next
// update (a tween made during a component's Update already moves in that frame's tween step).
// Its target is the thing it changes; set an id with SetId. Durations in seconds, or speeds
// after SetSpeedBased(): world units per second for a move, scale units for a scale, degrees
// for a rotation.
class Tweens {
public:
    // World position; no snapping.
    static std::shared_ptr<Tweener<glm::vec3>> Move(Transform& transform, glm::vec3 endPosition,
                                                    float duration);
    static std::shared_ptr<Tweener<glm::vec3>> Scale(Transform& transform, glm::vec3 endScale,
                                                     float duration);
    // Local rotation to Euler angles in degrees (composed z, x, y).
    static std::shared_ptr<RotationTweener> Rotate(Transform& transform, glm::vec3 endDegrees, float duration,
                                                   RotateMode mode = RotateMode::Fast);
    // A UI graphic's colour: a text element's or an image's. Its target is the graphic component.
    static std::shared_ptr<Tweener<glm::vec4>> Color(Graphic& graphic, glm::vec4 endColor, float duration);
    // A material's colour. The tween ends silently when the material is released.
    static std::shared_ptr<Tweener<glm::vec4>> Color(TweenManager& manager,
                                                     const std::shared_ptr<Material>& material,
                                                     glm::vec4 endColor, float duration);
    // An empty sequence, playing; insert tweens before the next update.
    static std::shared_ptr<Sequence> NewSequence(TweenManager& manager);

    // Any value behind a getter and a setter.
    template <typename T>
    static std::shared_ptr<Tweener<T>> To(TweenManager& manager, typename Tweener<T>::Getter getter,
                                          typename Tweener<T>::Setter setter, T endValue, float duration,
                                          TweenKey target = {}) {
        auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), endValue, duration,
                                                  manager.settings().defaultEase);
        tween->SetTarget(std::move(target));
        return manager.Add(std::move(tween));
    }

    // The tween manager of the engine the transform's object belongs to.
    static TweenManager& ManagerOf(const Transform& transform);
};

} // namespace engine

/*
 * Creates tweens for transforms, graphics and materials and starts them in a manager. A property
 * is wrapped in a getter and a setter, and the thing being changed becomes the tween's target key.
 * That key matters for lifetime as well as lookup: the lambdas for scene objects hold raw
 * pointers, so they may run only while the key is not gone.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace engine {

TweenManager& Tweens::ManagerOf(const Transform& transform) {
    return transform.gameObject().engine().tweens();
}

// Setters reach the transform through its object each time: the key's liveness guards the object,
// and the object may swap its transform for a rect transform.
std::shared_ptr<Tweener<glm::vec3>> Tweens::Move(Transform& transform, glm::vec3 endPosition,
                                                 float duration) {
    GameObject* object = &transform.gameObject();
    return To<glm::vec3>(
        ManagerOf(transform), [object] { return object->transform().position(); },
        [object](const glm::vec3& v) { object->transform().SetPosition(v); }, endPosition, duration,
        TweenKey(&transform));
}

std::shared_ptr<Tweener<glm::vec3>> Tweens::Scale(Transform& transform, glm::vec3 endScale, float duration) {
    GameObject* object = &transform.gameObject();
    return To<glm::vec3>(
        ManagerOf(transform), [object] { return object->transform().localScale(); },
        [object](const glm::vec3& v) { object->transform().SetLocalScale(v); }, endScale, duration,
        TweenKey(&transform));
}

std::shared_ptr<RotationTweener> Tweens::Rotate(Transform& transform, glm::vec3 endDegrees, float duration,
                                                RotateMode mode) {
    GameObject* object = &transform.gameObject();
    TweenManager& manager = ManagerOf(transform);
    auto tween = std::make_shared<RotationTweener>(
        [object] { return object->transform().localRotation(); },
        [object](const glm::quat& q) { object->transform().SetLocalRotation(q); }, endDegrees, mode, duration,
        manager.settings().defaultEase);
    // Set before Add, so that the tween is indexed under the transform and its game object from
    // the start. To does the same for the other tweens.
    tween->SetTarget(TweenKey(&transform));
    return manager.Add(std::move(tween));
}

std::shared_ptr<Tweener<glm::vec4>> Tweens::Color(Graphic& graphic, glm::vec4 endColor, float duration) {
    // The key built from this pointer carries the component's liveness and its game object, so a
    // query on the whole object finds the tween too.
    Graphic* target = &graphic;
    return To<glm::vec4>(
        graphic.engine().tweens(), [target] { return target->color; },
        [target](const glm::vec4& c) { target->color = c; }, endColor, duration, TweenKey(target));
}

std::shared_ptr<Tweener<glm::vec4>> Tweens::Color(TweenManager& manager,
                                                  const std::shared_ptr<Material>& material,
                                                  glm::vec4 endColor, float duration) {
    // A weak hold: the key drops the tween once the material is released, before these run.
    std::weak_ptr<Material> weak = material;
    return To<glm::vec4>(
        manager,
        [weak] {
            // With the material gone, the getter still has to return something, so it gives all
            // ones, and the setter writes nothing. A null material makes an empty key that never
            // counts as gone; such a tween runs without effect.
            auto m = weak.lock();
            return m ? m->color : glm::vec4(1);
        },
        [weak](const glm::vec4& c) {
            if (auto m = weak.lock()) m->color = c;
        },
        endColor, duration, TweenKey(material));
}

// The sequence gets no target here; it answers to the ids and targets of the parts inserted into
// it.
std::shared_ptr<Sequence> Tweens::NewSequence(TweenManager& manager) {
    return manager.Add(std::make_shared<Sequence>());
}

} // namespace engine

/*
 * Builds keys from scene objects, storing beside the address the liveness record and the game
 * object it belongs to.
 */
#include "engine/tween/TweenKey.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

TweenKey::TweenKey(const Object* object) : m_address(object) {
    if (!object) return;
    m_liveness = object->liveness();
    if (auto* gameObject = dynamic_cast<const GameObject*>(object))
        m_owner = gameObject;
    else if (auto* component = dynamic_cast<const Component*>(object))
        m_owner = &component->gameObject();
}

TweenKey::TweenKey(const Transform* transform) : m_address(transform) {
    if (!transform) return;
    m_owner = &transform->gameObject();
    m_liveness = m_owner->liveness();
}

// The liveness is checked first because m_owner is a raw pointer that keeps its old value after
// the object is destroyed.
const GameObject* TweenKey::owner() const {
    if (!m_owner || !m_liveness || m_liveness->object == nullptr) return nullptr;
    return m_owner;
}

} // namespace engine

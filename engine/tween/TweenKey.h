#pragma once

#include "engine/core/Object.h"

#include <memory>

namespace engine {

class GameObject;
class Transform;

// What a tween is registered under: its target, or its id. A key names one thing by address and,
// for scene objects and shared data, knows when that thing is gone, so that its tweens can be
// dropped. A key may also belong to a game object (a component's, a transform's), which is how
// "any tween on a component of this object" is answered.
class TweenKey {
public:
    TweenKey() = default;
    TweenKey(std::nullptr_t) {}
    // A game object or a component: gone when destroyed.
    TweenKey(const Object* object);
    TweenKey(const Object& object) : TweenKey(&object) {}
    // A transform: gone with its game object, to which it belongs.
    TweenKey(const Transform* transform);
    TweenKey(const Transform& transform) : TweenKey(&transform) {}
    // Shared data (a material): gone when its last owner lets go.
    template <typename T>
    TweenKey(const std::shared_ptr<T>& data)
        : m_address(data.get()), m_data(data), m_watchesData(data != nullptr) {}
    // Any address, never gone (an id that is not a scene object).
    static TweenKey Address(const void* address) {
        TweenKey key;
        key.m_address = address;
        return key;
    }

    const void* address() const { return m_address; }
    bool empty() const { return m_address == nullptr; }
    // The thing this key names has been destroyed or released.
    bool gone() const {
        return (m_liveness && m_liveness->object == nullptr) || (m_watchesData && m_data.expired());
    }
    // The game object the key is or belongs to; null when gone or when it names no scene object.
    const GameObject* owner() const;

    bool Is(const void* address) const { return m_address != nullptr && m_address == address; }

private:
    const void* m_address = nullptr;
    std::shared_ptr<Liveness> m_liveness; // of the owning game object or component
    const GameObject* m_owner = nullptr;
    std::weak_ptr<const void> m_data;
    bool m_watchesData = false;
};

} // namespace engine

#pragma once

#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/TreeRole.h"
#include "engine/scheduling/Coroutine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Collider2D;
class Engine;
class GameObject;
class Transform;

// A piece of behaviour or data attached to a game object. The engine calls the lifecycle steps:
// Awake and OnEnable when the object first becomes active (after a whole scene is built, or inside
// AddComponent at run time), Start before the first Update, Update once a frame while active and
// enabled, OnDisable and OnDestroy on the way out.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    // The engine the object's scene belongs to.
    Engine& engine() const;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Convenience look-ups on the component's own object.
    template <typename T> T* GetComponent() const;
    // This component as a T (its own class, a base or an interface it implements), or null. The
    // answer is remembered for the concrete type, so asking again costs an index, not a cast.
    template <typename T> T* As() { return ComponentCast::To<T>(this, m_castSlot); }
    template <typename T> const T* As() const {
        return ComponentCast::To<const T>(const_cast<Component*>(this), m_castSlot);
    }

    // Operations published by name can be invoked later by that name.
    void Invoke(std::string_view operation, float seconds);
    void InvokeRepeating(std::string_view operation, float seconds, float repeatSeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;
    bool HasOperation(std::string_view operation) const;
    // Runs a published operation now; false when there is none of that name.
    bool CallOperation(std::string_view operation);

    // Coroutines end with their component.
    void StartCoroutine(std::string_view name, Coroutine routine);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // The registered type name ("StanzaObject"); empty for unregistered types.
    const std::string& typeName() const { return m_typeName; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Once a frame while active and enabled. A component that does not override it is called
    // once and then left out of the frames: the engine updates only what has an Update.
    virtual void Update() { m_updateIsEmpty = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger collider of this object started to overlap `other` (one of the two has a body).
    // Only components that hear contacts are called, and contacts are only worked out where one of
    // the two objects has such a component: a heap of actors nobody listens to costs nothing.
    virtual bool HearsContacts() const { return false; }
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

protected:
    Component() = default;
    // Runs inside AddComponent as soon as the component belongs to its object, before any
    // lifecycle step (an inactive object's components awake later): set-up the object needs at once.
    virtual void OnAttach() {}
    // Makes `operation` invocable by name (Invoke, CallOperation).
    void Publish(std::string name, std::function<void()> operation);
    // The kinds the object tree counts this component under (TreeRole bits), so that searches for
    // them skip branches without one. Fixed for a type: the classes that answer make it final.
    virtual TreeRoles treeRoles() const { return 0; }

private:
    friend class GameObject;
    friend class Engine;
    friend class ComponentRegistry;
    friend class Lifecycle;
    friend void DestroyImmediate(Component*);

    GameObject* m_gameObject = nullptr;
    std::string m_typeName;
    std::uint32_t m_castSlot = 0; // of its concrete type, set when it is attached
    TreeRoles m_countedRoles = 0; // what its object's tree counts it under
    bool m_updateIsEmpty = false; // the Update above ran: it has none of its own
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // OnEnable ran and OnDisable has not yet
    std::map<std::string, std::function<void()>, std::less<>> m_operations;
};

} // namespace engine

// GameObject completes the templates above.
#include "engine/core/GameObject.h"

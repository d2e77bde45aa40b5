#pragma once

#include "engine/core/Object.h"
#include "engine/scheduling/Coroutine.h"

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
    virtual void Update() {}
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

private:
    friend class GameObject;
    friend class Engine;
    friend class ComponentRegistry;
    friend class Lifecycle;

    GameObject* m_gameObject = nullptr;
    std::string m_typeName;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // OnEnable ran and OnDisable has not yet
    std::map<std::string, std::function<void()>, std::less<>> m_operations;
};

} // namespace engine

// GameObject completes the templates above.
#include "engine/core/GameObject.h"

/*
 * Gives a component access to its game object and engine, and a table of operations callable by
 * name. Timed calls and coroutines are handed to the engine's scheduler together with the
 * component itself. Whatever goes through the game object, scheduling included, needs the
 * component to be attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return m_gameObject->transform();
}

const std::string& Component::name() const {
    return m_gameObject->name();
}

Engine& Component::engine() const {
    return m_gameObject->engine();
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again must not run the lifecycle steps a second time.
    if (m_enabled == enabled) return;
    // The flag changes before the lifecycle step, so code run by that step already sees the new
    // value.
    m_enabled = enabled;
    // A component that is detached or no longer alive only records the flag.
    if (!m_gameObject || !alive()) return;
    if (enabled)
        Lifecycle::Activate(*this);
    else
        Lifecycle::Deactivate(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && alive() && m_gameObject && m_gameObject->activeInHierarchy();
}

void Component::Publish(std::string name, std::function<void()> operation) {
    // Publishing a name again replaces the earlier operation.
    m_operations[std::move(name)] = std::move(operation);
}

bool Component::HasOperation(std::string_view operation) const {
    return m_operations.find(operation) != m_operations.end();
}

bool Component::CallOperation(std::string_view operation) {
    // The map's std::less<> comparator allows a look-up by string_view without building a string.
    auto it = m_operations.find(operation);
    if (it == m_operations.end()) return false;
    // Copy first: the operation may publish or destroy.
    auto run = it->second;
    run();
    return true;
}

void Component::Invoke(std::string_view operation, float seconds) {
    engine().scheduler().Invoke(*this, operation, seconds);
}

void Component::InvokeRepeating(std::string_view operation, float seconds, float repeatSeconds) {
    engine().scheduler().InvokeRepeating(*this, operation, seconds, repeatSeconds);
}

void Component::CancelInvoke(std::string_view operation) {
    engine().scheduler().CancelInvoke(*this, operation);
}

void Component::CancelInvoke() {
    engine().scheduler().CancelAllInvokes(*this);
}

bool Component::IsInvoking(std::string_view operation) const {
    return engine().scheduler().IsInvoking(*this, operation);
}

void Component::StartCoroutine(std::string_view name, Coroutine routine) {
    engine().scheduler().StartCoroutine(*this, name, std::move(routine));
}

void Component::StopCoroutine(std::string_view name) {
    engine().scheduler().StopCoroutine(*this, name);
}

void Component::StopAllCoroutines() {
    engine().scheduler().StopAllCoroutines(*this);
}

} // namespace engine

/*
 * Guards the component's own scheduler: a null component or an empty name returns before the call,
 * so callers need not test either one first. Times are handed on exactly as given.
 */
#include "runtime/Extensions.h"

#include "engine/core/Component.h"

void Extensions::Invoke(engine::Component* component, std::string_view operation, float seconds) {
    if (!component || operation.empty()) return;
    component->Invoke(operation, seconds);
}

void Extensions::InvokeRepeating(engine::Component* component, std::string_view operation, float seconds,
                                 float repeatSeconds) {
    if (!component || operation.empty()) return;
    component->InvokeRepeating(operation, seconds, repeatSeconds);
}

void Extensions::CancelInvoke(engine::Component* component, std::string_view operation) {
    if (!component || operation.empty()) return;
    component->CancelInvoke(operation);
}

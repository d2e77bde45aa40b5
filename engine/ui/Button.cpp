/*
 * Turns pointer events into a pressed state and clicks; a release clears the state even when the
 * button is not interactable.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerDown(const PointerEventData& /*event*/) {
    if (isActiveAndEnabled() && interactable) m_pressed = true;
}

void Button::OnPointerUp(const PointerEventData& /*event*/) {
    m_pressed = false;
}

void Button::OnPointerClick(const PointerEventData& /*event*/) {
    if (isActiveAndEnabled() && interactable) onClick.Invoke();
}

} // namespace engine

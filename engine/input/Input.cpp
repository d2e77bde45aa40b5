/*
 * Keeps pointer and back-key events as flags; BeginFrame clears the per-frame ones, while the held
 * state and position carry over.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::BeginFrame() {
    m_pointerDown = false;
    m_pointerUp = false;
    m_backKeyDown = false;
}

void Input::PointerPressed(glm::vec2 position) {
    m_pointerPosition = position;
    m_pointerDown = true;
    m_pointerHeld = true;
}

void Input::PointerMoved(glm::vec2 position) {
    m_pointerPosition = position;
}

void Input::PointerReleased() {
    // A release without a press is ignored.
    if (!m_pointerHeld && !m_pointerDown) return;
    m_pointerHeld = false;
    m_pointerUp = true;
}

} // namespace engine

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// This frame's input: the primary pointer (mouse button 0, or the first finger) and the back key.
// Screen positions are pixels with the origin at the bottom left. A backend feeds it once a frame.
class Input {
public:
    bool pointerDown() const { return m_pointerDown; } // pressed in this frame
    bool pointerHeld() const { return m_pointerHeld; } // down now
    bool pointerUp() const { return m_pointerUp; }     // released in this frame
    glm::vec3 pointerPosition() const { return {m_pointerPosition, 0.0f}; }
    bool backKeyDown() const { return m_backKeyDown; } // pressed in this frame

    // Backend side: clear the per-frame states, then report what happened since the last frame.
    void BeginFrame();
    void PointerPressed(glm::vec2 position);
    void PointerMoved(glm::vec2 position);
    void PointerReleased();
    void BackKeyPressed() { m_backKeyDown = true; }

private:
    bool m_pointerDown = false;
    bool m_pointerHeld = false;
    bool m_pointerUp = false;
    bool m_backKeyDown = false;
    glm::vec2 m_pointerPosition{0, 0};
};

} // namespace engine

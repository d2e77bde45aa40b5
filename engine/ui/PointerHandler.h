#pragma once

#include <glm/vec2.hpp>

namespace engine {

// What the event system knows about the pointer when it calls a handler. Screen pixels, origin
// at the bottom left.
struct PointerEventData {
    glm::vec2 position{0, 0};
    glm::vec2 pressPosition{0, 0};
};

// A component that takes pointer presses and clicks. The event system gives a press to the
// nearest handler among the hit graphic's object and its ancestors; a release over the same
// handler makes a click.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*event*/) {}
    virtual void OnPointerUp(const PointerEventData& /*event*/) {}
    virtual void OnPointerClick(const PointerEventData& /*event*/) {}
};

} // namespace engine

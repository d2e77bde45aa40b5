#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class Graphic;

// Turns the primary pointer into presses and clicks on canvas graphics. Put one in a scene that
// has buttons; it works in its Update, from that frame's input. A press goes to the handler of
// the front-most graphic under the pointer; a release calls that handler's OnPointerUp and, when
// the graphic under the pointer then has the same handler, its OnPointerClick.
class EventSystem : public Component {
public:
    void Update() override;

    // The graphics under a screen point, front-most first: canvases by sorting order, graphics in
    // drawing order. Only active, enabled graphics that are raycast targets count.
    std::vector<Graphic*> RaycastAll(glm::vec2 screenPoint) const;
    // The nearest handler among the object and its ancestors, or null.
    static Component* HandlerOf(const Graphic& graphic);

    // The handler pressed and not yet released, or null.
    Component* pressedHandler() const { return m_pressed.get(); }

private:
    Ref<Component> m_pressed;
    glm::vec2 m_pressPosition{0, 0};
};

} // namespace engine

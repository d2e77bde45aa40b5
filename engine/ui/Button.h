#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"

#include <functional>

namespace engine {

// A clickable control: a press and a release over its graphic (or a child's) make a click,
// which calls the click listeners while the button is enabled and interactable.
class Button : public Component, public PointerHandler {
public:
    class ClickedEvent {
    public:
        using Token = Event<>::Token;
        Token AddListener(std::function<void()> listener) { return m_event.Subscribe(std::move(listener)); }
        void RemoveListener(Token token) { m_event.Unsubscribe(token); }
        void RemoveAllListeners() { m_event = {}; }
        void Invoke() const { m_event.Raise(); }
        std::size_t listenerCount() const { return m_event.size(); }

    private:
        Event<> m_event;
    };

    ClickedEvent onClick;
    bool interactable = true;

    // Held down by the pointer right now.
    bool isPressed() const { return m_pressed; }

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerClick(const PointerEventData& event) override;
    void OnDisable() override { m_pressed = false; }

private:
    bool m_pressed = false;
};

} // namespace engine

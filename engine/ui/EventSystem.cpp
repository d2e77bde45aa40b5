#include "engine/ui/EventSystem.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransformUtility.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<Canvas*> CanvasesInOrder(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (GameObject* root : scene.roots())
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>())
            if (canvas->isActiveAndEnabled()) canvases.push_back(canvas);
    // Canvases with equal sortingOrder stay in the order the scene walk found them, which a plain
    // sort would not promise.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

} // namespace

std::vector<Graphic*> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
    std::vector<Graphic*> hits;
    const Scene* scene = engine().activeScene();
    if (!scene) return hits;
    for (Canvas* canvas : CanvasesInOrder(*scene)) {
        const Ray ray = RectTransformUtility::ScreenPointToRay(screenPoint, canvas->camera());
        for (Graphic* graphic : canvas->gameObject().GetComponentsInChildren<Graphic>()) {
            if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
            if (RectTransformUtility::RectangleContainsRay(graphic->rectTransform(), ray))
                hits.push_back(graphic);
        }
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Component* EventSystem::HandlerOf(const Graphic& graphic) {
    for (const GameObject* object = &graphic.gameObject(); object; object = object->parent())
        for (const auto& component : object->components())
            if (component->alive() && component->isActiveAndEnabled() && component->As<PointerHandler>())
                return component.get();
    return nullptr;
}

void EventSystem::Update() {
    const Input& input = engine().input();
    const glm::vec2 position(input.pointerPosition());
    auto handlerUnder = [this](glm::vec2 point) -> Component* {
        auto hits = RaycastAll(point);
        return hits.empty() ? nullptr : HandlerOf(*hits.front());
    };

    if (input.pointerDown()) {
        m_pressPosition = position;
        m_pressed = handlerUnder(position);
        if (Component* pressed = m_pressed.get())
            pressed->As<PointerHandler>()->OnPointerDown({position, m_pressPosition});
    }
    if (input.pointerUp()) {
        Component* pressed = m_pressed.get();
        m_pressed.reset();
        if (!pressed) return;
        const PointerEventData event{position, m_pressPosition};
        auto* handler = pressed->As<PointerHandler>();
        handler->OnPointerUp(event);
        if (handlerUnder(position) == pressed) handler->OnPointerClick(event);
    }
}

} // namespace engine

#include "runtime/GGameManager.h"

#include "analytics/AnalyticsHelper.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/time/DateTime.h"
#include "engine/ui/EventSystem.h"
#include "runtime/GSManager.h"
#include "runtime/GStanzaManager.h"
#include "shelf/ShelfManager.h"

#include <algorithm>
#include <utility>

void GGameManager::MenuClick() {
    AnalyticsHelper::LogInAppTouch(std::string("Button_Home"), engine::DateTime::Now().ToString());
    engine().LoadScene(ShelfManager::kShelfSceneName);
}

void GGameManager::AutoNarrate() {
    if (!ShelfManager::AutoNarrate() || !stanzaManager) return;
    stanzaManager->NarrateFromFirstWord();
}

void GGameManager::Update() {
    // One branch per frame: a press frame is only a press, even when the release came with it.
    // Without a scene manager the frame's input is dropped, so there is nothing to pick for.
    // A press that a canvas control takes (an arrow, home, narrate) is that control's alone: for
    // the whole touch the dispatcher sees nothing under the pointer.
    const engine::Input& input = engine().input();
    if (input.pointerDown()) {
        m_touchTakenByCanvas = CanvasTakesPointer(glm::vec2(input.pointerPosition()));
        if (!sceneManager || m_touchTakenByCanvas) return;
        const auto picked = PickGameObjects(input.pointerPosition());
        if (!picked.empty()) sceneManager->OnMouseDown(picked.front());
    } else if (input.pointerHeld()) {
        if (!sceneManager) return;
        const auto picked = m_touchTakenByCanvas ? std::vector<engine::GameObject*>{}
                                                 : PickGameObjects(input.pointerPosition());
        if (!picked.empty())
            sceneManager->OnMouseCurrentlyDown(picked.front());
        else
            sceneManager->ResetInputStates(MouseEvents::MouseCurrentlyDown);
    } else if (input.pointerUp()) {
        const bool takenByCanvas = std::exchange(m_touchTakenByCanvas, false);
        if (!sceneManager) return;
        const auto picked =
            takenByCanvas ? std::vector<engine::GameObject*>{} : PickGameObjects(input.pointerPosition());
        if (!picked.empty()) sceneManager->OnMouseUp(picked.front());
        // Read again: a release that turned the page has linked the new page's manager.
        if (sceneManager) sceneManager->ResetInputStates(MouseEvents::MouseUp);
    }
}

bool GGameManager::CanvasTakesPointer(glm::vec2 screenPos) const {
    const auto* eventSystem = engine().FindObjectOfType<engine::EventSystem>();
    return eventSystem && eventSystem->isActiveAndEnabled() && !eventSystem->RaycastAll(screenPos).empty();
}

void GGameManager::OnEnable() {
    if (!m_subscribed) {
        engine::Ref<GGameManager> self(this);
        m_sceneLoadedToken =
            engine().sceneLoaded.Subscribe([self](engine::Scene& scene, engine::LoadSceneMode mode) {
                if (self) self->OnSceneLoaded(scene, mode);
            });
        m_subscribed = true;
    }
    if (!instance()) {
        instance() = engine::Ref<GGameManager>(this);
    } else if (instance().get() != this) {
        engine::Log::Warning("GAME MANAGER: WARNING - THERE IS ALREADY AN INSTANCE OF GAME MANAGER RUNNING - "
                             "DESTROYING THIS ONE.");
        engine::Destroy(&gameObject());
    }
}

void GGameManager::OnDisable() {
    if (!m_subscribed) return;
    engine().sceneLoaded.Unsubscribe(m_sceneLoadedToken);
    m_subscribed = false;
}

std::vector<engine::GameObject*> GGameManager::PickGameObjects(glm::vec3 screenPos) const {
    std::vector<engine::GameObject*> picked;
    const engine::Camera* camera = engine().mainCamera();
    if (!camera) return picked;
    glm::vec3 viewport = camera->ScreenToViewportPoint(screenPos);
    viewport.z = 0.0f;
    const engine::Ray ray = camera->ViewportPointToRay(viewport);
    const auto hits =
        engine().physics().RaycastAll({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y});
    picked.reserve(hits.size());
    for (const auto& hit : hits)
        if (hit.collider) picked.push_back(&hit.collider->gameObject());
    // A stable sort, because a z that compares with nothing (NaN) must not break the ordering.
    std::stable_sort(picked.begin(), picked.end(),
                     [](engine::GameObject* a, engine::GameObject* b) { return CompareZPosition(a, b) < 0; });
    return picked;
}

std::int32_t GGameManager::CompareZPosition(engine::GameObject* a, engine::GameObject* b) {
    if (!a || !b) return 0;
    const float za = a->transform().localPosition().z;
    const float zb = b->transform().localPosition().z;
    if (za < zb) return -1;
    if (za > zb) return 1;
    return 0;
}

void GGameManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    LoadSceneManager();
}

void GGameManager::LoadSceneManager() {
    if (sceneManager) sceneManager->Start();
}

/*
 * Owns a scene's root objects through unique_ptr, with Adopt and Detach moving that ownership in
 * and out. While m_building is set, created objects are also noted as weak handles, so one
 * destroyed meanwhile reads as empty.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scene::Scene(Engine& engine, std::string name) : m_engine(engine), m_name(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::CreateGameObject(std::string name) {
    m_roots.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *m_roots.back();
    NoteCreated(object);
    return object;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> list;
    list.reserve(m_roots.size());
    // Destroyed roots can stay in m_roots until their memory is released, so they are filtered
    // out.
    for (const auto& r : m_roots)
        if (r->alive()) list.push_back(r.get());
    return list;
}

void Scene::Adopt(std::unique_ptr<GameObject> root) {
    m_roots.push_back(std::move(root));
}

std::unique_ptr<GameObject> Scene::Detach(GameObject& root) {
    auto it = std::find_if(m_roots.begin(), m_roots.end(), [&](const auto& r) { return r.get() == &root; });
    assert(it != m_roots.end() && "Scene::Detach: not a root of this scene");
    // Moved out before the erase, which would otherwise delete the object. The caller now owns it.
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_roots.erase(it);
    return owned;
}

void Scene::NoteCreated(GameObject& object) {
    if (m_building) m_createdWhileBuilding.emplace_back(&object);
}

} // namespace engine

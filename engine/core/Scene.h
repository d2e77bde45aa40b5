#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

// A loaded scene: it owns its root objects. Scenes are built by the builder function registered
// under their name or path (Engine::RegisterScene).
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    Engine& engine() const { return m_engine; }

    GameObject& CreateGameObject(std::string name);
    std::vector<GameObject*> roots() const;

    // True while the builder runs: components added then wait for the whole scene before Awake.
    bool building() const { return m_building; }

private:
    friend class Engine;
    friend class GameObject;
    friend void DestroyImmediate(GameObject*);

    void Adopt(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> Detach(GameObject& root);
    void NoteCreated(GameObject& object);

    Engine& m_engine;
    std::string m_name;
    bool m_building = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::vector<Ref<GameObject>> m_createdWhileBuilding;
};

using SceneBuilder = std::function<void(Scene&)>;

} // namespace engine

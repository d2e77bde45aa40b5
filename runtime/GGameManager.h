#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "session/ReadingSession.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class Canvas;
class GameObject;
class Scene;
class Sprite;
enum class LoadSceneMode;
} // namespace engine

class GSManager;
class GStanzaManager;

// The book scene's input dispatcher, on the object "GameManager". Once a frame it picks the
// objects under the primary pointer, front-most (smallest local z) first, and hands the first one
// to the page's scene manager. The scene's home and narrate controls are bound to MenuClick and
// AutoNarrate.
class GGameManager : public engine::Component {
public:
    // What a reset is for; receivers reset all their input states whatever the value.
    enum class MouseEvents : std::int32_t {
        MouseDown = 0,
        MouseCurrentlyDown = 1,
        MouseUp = 2,
    };

    // Stored by the page script attachment for every page; receives every touch.
    engine::Ref<GSManager> sceneManager;
    engine::Ref<GStanzaManager> stanzaManager;
    // The session's, as the three below; nothing reads them.
    static bool& mousepressed() { return ReadingSession::Current().mousepressed; }
    engine::Ref<engine::Canvas> myCanvas;
    // Default highlight colour of graphics.
    static inline glm::vec4 yellow{237.0f / 255.0f, 243.0f / 255.0f, 0.0f, 249.0f / 255.0f};
    bool isOpen = false;
    std::shared_ptr<engine::Sprite> down;
    std::shared_ptr<engine::Sprite> up;
    std::shared_ptr<engine::Sprite> narrateOn;
    std::shared_ptr<engine::Sprite> narrateOff;
    engine::Ref<engine::Button> upArrow;
    engine::Ref<engine::Button> home;
    engine::Ref<engine::Button> read;
    std::int32_t i = 1;
    static std::int32_t& j() { return ReadingSession::Current().j; }
    static std::vector<engine::Ref<engine::AudioSource>>& sounds() {
        return ReadingSession::Current().dispatcherSounds;
    }

    // The registered dispatcher, or null when none is or it has been destroyed.
    static GGameManager* Instance() { return instance().get(); }

    // Reports "Button_Home" and loads the shelf in place of the book scene.
    void MenuClick();
    // Starts narrating the current page from its first word, unless narration is switched off on
    // the shelf or the page is narrating already.
    void AutoNarrate();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A raycast-target graphic of the canvas (a control) lies under the screen point.
    bool CanvasTakesPointer(glm::vec2 screenPos) const;
    // Objects under a screen point (pixels), smallest local z first.
    std::vector<engine::GameObject*> PickGameObjects(glm::vec3 screenPos) const;
    static std::int32_t CompareZPosition(engine::GameObject* a, engine::GameObject* b);
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    void LoadSceneManager();

    // The session's registered dispatcher.
    static engine::Ref<GGameManager>& instance() { return ReadingSession::Current().dispatcher; }
    engine::Event<engine::Scene&, engine::LoadSceneMode>::Token m_sceneLoadedToken = 0;
    bool m_subscribed = false;
    // The touch in progress began on a canvas control.
    bool m_touchTakenByCanvas = false;
};

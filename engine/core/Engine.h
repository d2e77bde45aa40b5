#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/scheduling/Scheduler.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioDevice;
class Backend;
class Camera;
class Component;
class TweenManager;
class Resources;

enum class LoadSceneMode { Single };

// A scene load started with Engine::LoadSceneAsync. Progress stops at 0.9 until activation is
// allowed; the scene is switched in at the end of a frame, then isDone turns true.
struct AsyncOperation {
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

// The running program: its scenes, the frame loop and the services every component reaches
// through its game object (time, input, scheduling, physics, storage).
class Engine {
public:
    explicit Engine(Backend& backend, Paths paths = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running a frame now, or the one created last. For code that has no
    // object to ask (process-wide helpers); prefer an object's engine().
    static Engine* Current();

    // Scenes are registered by name or path with the function that builds them.
    void RegisterScene(std::string nameOrPath, SceneBuilder builder);
    bool HasScene(std::string_view nameOrPath) const;
    // Replaces the loaded scene at the end of the frame.
    void LoadScene(std::string_view nameOrPath);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath);
    // Replaces the loaded scene now; for start-up and tests.
    void LoadSceneNow(std::string_view nameOrPath);
    Scene* activeScene() const { return m_activeScene.get(); }
    // Raised after a scene was built and activated.
    Event<Scene&, LoadSceneMode> sceneLoaded;

    // Active objects only, depth first through the loaded scene.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <typename T> T* FindObjectOfType() const;

    // The first active camera tagged "MainCamera", or null.
    Camera* mainCamera() const;

    // Runs one frame: input, starts, updates, invocations, coroutines, tweens, trigger contacts,
    // deferred destroys, scene switch, draw. Before it, the backend may wait until the picture can
    // change: for input, or for the next due timer, when nothing moves (see nextFrameDue()). A
    // backend that must not wait (a browser's) may leave the frame out instead: nothing is due.
    void Step();

    // The next frame is wanted at once: a component that moves on its own (a sprite animation, an
    // animation state) asks in every frame in which it still moves.
    void RequestFrame() { m_frameRequested = true; }
    // A frame is wanted no later than game time `time` (a script's wait, a time limit).
    void RequestFrameAt(double time);
    // When the next frame is due, in seconds after the start of the last one: 0 while anything
    // moves (tweens, animations, sound, held pointer, scene loads, starts) and for a few frames
    // after; then the next timer (invocation, coroutine, requested time); none when only input
    // can change anything.
    std::optional<double> nextFrameDue() const { return m_nextFrameDue; }

    const Time& time() const { return m_time; }
    Input& input() { return m_input; }
    const Input& input() const { return m_input; }
    Scheduler& scheduler() { return m_scheduler; }
    Physics2D& physics() { return m_physics; }
    // Tweens, advanced once a frame after coroutines.
    TweenManager& tweens() { return *m_tweens; }
    // Where audio players sound: headless until the app sets another device at start-up.
    AudioDevice& audio() { return *m_audio; }
    void SetAudioDevice(std::unique_ptr<AudioDevice> device);
    Backend& backend() const { return m_backend; }
    const Paths& paths() const { return m_paths; }
    Preferences& preferences();
    // The built-in resources, from paths().resources.
    Resources& resources();
    // Screen size in pixels, from the backend.
    int screenWidth() const;
    int screenHeight() const;

    // Lifecycle bookkeeping used by GameObject and Component.
    void QueueStart(Component& component);
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    void Retire(std::unique_ptr<GameObject> object);
    void Retire(std::unique_ptr<Component> component);

private:
    void RunPendingStarts();
    void RunUpdates();
    static void CollectUpdatable(GameObject& object, std::vector<Ref<Component>>& out);
    // Some object of the loaded scene holds a component of that role, switched on or not.
    bool SceneHolds(TreeRole role) const;
    void RunDeferredDestroys();
    void SwitchSceneIfRequested();
    void ActivateScene(const std::string& name);
    void ReleaseRetired();
    void PlanNextFrame();

    Backend& m_backend;
    Paths m_paths;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<Resources> m_resources;
    Time m_time;
    Input m_input;
    Scheduler m_scheduler{m_time};
    Physics2D m_physics;
    std::unique_ptr<TweenManager> m_tweens;
    std::unique_ptr<AudioDevice> m_audio;
    std::map<std::string, SceneBuilder, std::less<>> m_sceneBuilders;
    std::unique_ptr<Scene> m_activeScene;
    std::vector<std::unique_ptr<Scene>> m_retiredScenes;

    std::string m_requestedScene;
    std::shared_ptr<AsyncOperation> m_asyncLoad;
    std::string m_asyncScene;

    std::vector<Ref<Component>> m_pendingStarts;
    std::vector<Ref<Component>> m_startsRunning; // RunPendingStarts' list, kept for its room
    std::vector<Ref<Component>> m_updatable;     // RunUpdates' list, kept for its room
    std::vector<Ref<GameObject>> m_pendingObjectDestroys;
    std::vector<Ref<Component>> m_pendingComponentDestroys;
    std::vector<std::unique_ptr<GameObject>> m_retiredObjects;
    std::vector<std::unique_ptr<Component>> m_retiredComponents;

    bool m_frameRequested = false;
    std::multiset<double> m_requestedFrameTimes;
    bool m_timerRan = false;
    int m_quietFrames = 0;
    std::optional<double> m_nextFrameDue{0.0};
};

template <typename T> T* Engine::FindObjectOfType() const {
    if (!m_activeScene) return nullptr;
    for (GameObject* root : m_activeScene->roots())
        if (T* found = root->GetComponentInChildren<T>()) return found;
    return nullptr;
}

} // namespace engine

#include "engine/core/Engine.h"

#include "engine/assets/Resources.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/backends/Backend.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Set by the constructor, Step and LoadSceneNow. The destructor clears it only when it still
// points to that engine, so destroying an older engine leaves a newer one current.
Engine* s_current = nullptr;

// What a frame changes may show only in the next one (a layout rebuilt in the next update, a
// start): frames keep coming for this many quiet frames before the loop waits.
constexpr int kQuietFramesBeforeWaiting = 2;

// Checks the object before its children, so a parent wins over a matching descendant. An inactive
// object ends the search of its whole subtree.
GameObject* FindInTree(GameObject& object, const auto& matches) {
    if (!object.activeInHierarchy()) return nullptr;
    if (matches(object)) return &object;
    for (GameObject* child : object.children())
        if (GameObject* found = FindInTree(*child, matches)) return found;
    return nullptr;
}

void CollectInTree(GameObject& object, const auto& matches, std::vector<GameObject*>& out) {
    if (!object.activeInHierarchy()) return;
    if (matches(object)) out.push_back(&object);
    for (GameObject* child : object.children())
        CollectInTree(*child, matches, out);
}

// The first active object tagged "MainCamera", depth first, whose first camera is switched on;
// branches without a camera are skipped.
Camera* MainCameraIn(GameObject& object) {
    if (!object.activeInHierarchy() || object.CountInTree(TreeRole::Camera) == 0) return nullptr;
    if (object.CompareTag("MainCamera"))
        if (auto* camera = object.GetComponent<Camera>(); camera && camera->isActiveAndEnabled())
            return camera;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (Camera* camera = MainCameraIn(object.child(i))) return camera;
    return nullptr;
}

} // namespace

// Branches without a component that updates are skipped, and of an object only its components
// that update are read: a frame costs what updates.
void Engine::CollectUpdatable(GameObject& object, std::vector<Ref<Component>>& out) {
    if (!object.activeInHierarchy() || object.CountInTree(TreeRole::Updates) == 0) return;
    for (Component* c : object.m_updaters)
        if (c->enabled() && Lifecycle::Started(*c)) out.emplace_back(c);
    for (const auto& child : object.m_children)
        CollectUpdatable(*child, out);
}

Engine::Engine(Backend& backend, Paths paths)
    : m_backend(backend), m_paths(std::move(paths)), m_tweens(std::make_unique<TweenManager>()),
      m_audio(std::make_unique<HeadlessAudioDevice>()) {
    // Default paths are resolved only when all three are empty. With one of them given, the others
    // stay empty.
    if (m_paths.persistentData.empty() && m_paths.streamingAssets.empty() && m_paths.resources.empty())
        m_paths = Paths::Resolve({});
    s_current = this;
}

Engine::~Engine() {
    // Objects are destroyed while the scene and the engine's services still exist, because their
    // last lifecycle steps may use both. ReleaseRetired then frees them before the scene they
    // point to goes.
    if (m_activeScene)
        for (GameObject* root : m_activeScene->roots())
            DestroyImmediate(root);
    ReleaseRetired();
    m_activeScene.reset();
    m_retiredScenes.clear();
    if (s_current == this) s_current = nullptr;
}

Engine* Engine::Current() {
    return s_current;
}

Preferences& Engine::preferences() {
    // Created on first use, so an engine that never asks for preferences never constructs them.
    if (!m_preferences)
        m_preferences = std::make_unique<Preferences>(m_paths.persistentData / "preferences.json");
    return *m_preferences;
}

Resources& Engine::resources() {
    if (!m_resources) m_resources = std::make_unique<Resources>(m_paths.resources);
    return *m_resources;
}

void Engine::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    // A null device is ignored and the present one kept, since audio() dereferences the pointer
    // without a check.
    if (device) m_audio = std::move(device);
}

int Engine::screenWidth() const {
    return m_backend.screenSize().x;
}
int Engine::screenHeight() const {
    return m_backend.screenSize().y;
}

void Engine::RegisterScene(std::string nameOrPath, SceneBuilder builder) {
    m_sceneBuilders[std::move(nameOrPath)] = std::move(builder);
}

bool Engine::HasScene(std::string_view nameOrPath) const {
    return m_sceneBuilders.find(nameOrPath) != m_sceneBuilders.end();
}

// The latest request wins: this drops a pending async load, whose operation then never turns
// isDone. The name is not checked here; an unknown one is logged at the end of the frame and the
// current scene stays.
void Engine::LoadScene(std::string_view nameOrPath) {
    m_requestedScene = std::string(nameOrPath);
    m_asyncLoad.reset();
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view nameOrPath) {
    if (!HasScene(nameOrPath)) {
        Log::Error("Scene \"{0}\" cannot be loaded: no scene is registered under that name or path",
                   std::string(nameOrPath));
        return nullptr;
    }
    m_asyncLoad = std::make_shared<AsyncOperation>();
    m_asyncScene = std::string(nameOrPath);
    // A plain request would be served first by SwitchSceneIfRequested, so it is withdrawn in
    // favour of this newer one.
    m_requestedScene.clear();
    return m_asyncLoad;
}

// Frees the old scene's objects before returning, so a component of that scene must not call this
// from its own methods. The quiet count and due time are reset to make the next Step run without
// waiting.
void Engine::LoadSceneNow(std::string_view nameOrPath) {
    s_current = this;
    ActivateScene(std::string(nameOrPath));
    ReleaseRetired();
    m_quietFrames = 0;
    m_nextFrameDue = 0.0;
}

void Engine::RequestFrameAt(double time) {
    m_requestedFrameTimes.insert(time);
}

// The builder is looked up before anything is torn down, so an unknown name leaves the loaded
// scene untouched.
void Engine::ActivateScene(const std::string& name) {
    auto builder = m_sceneBuilders.find(name);
    if (builder == m_sceneBuilders.end()) {
        Log::Error("Scene \"{0}\" cannot be loaded: no scene is registered under that name or path", name);
        return;
    }
    if (m_activeScene) {
        for (GameObject* root : m_activeScene->roots())
            DestroyImmediate(root);
        // The old scene is kept until ReleaseRetired because its retired objects still hold a
        // pointer to it.
        m_retiredScenes.push_back(std::move(m_activeScene));
    }
    // Starts still queued belong to the old scene.
    m_pendingStarts.clear();

    m_activeScene = std::make_unique<Scene>(*this, name);
    Scene& scene = *m_activeScene;
    // While this is set, SetActive and SetParent change state without running lifecycle steps, so
    // a builder can arrange objects in any order.
    scene.m_building = true;
    builder->second(scene);
    scene.m_building = false;

    // Every object exists now; wake them object by object in creation order.
    auto created = std::move(scene.m_createdWhileBuilding);
    for (auto& object : created) {
        // An object woken earlier may have destroyed or switched off this one.
        if (!object || !object->activeInHierarchy()) continue;
        // Waking a component may add or remove others on the same object, so the loop runs over
        // handles and not over the live list.
        std::vector<Ref<Component>> components;
        for (const auto& c : object->components())
            components.emplace_back(c.get());
        for (auto& c : components)
            if (c) Lifecycle::Activate(*c);
    }
    sceneLoaded.Raise(scene, LoadSceneMode::Single);
}

GameObject* Engine::Find(std::string_view name) const {
    if (!m_activeScene) return nullptr;
    auto matches = [&](const GameObject& o) { return o.name() == name; };
    for (GameObject* root : m_activeScene->roots())
        if (GameObject* found = FindInTree(*root, matches)) return found;
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (!m_activeScene) return nullptr;
    auto matches = [&](const GameObject& o) { return o.CompareTag(tag); };
    for (GameObject* root : m_activeScene->roots())
        if (GameObject* found = FindInTree(*root, matches)) return found;
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    if (!m_activeScene) return found;
    auto matches = [&](const GameObject& o) { return o.CompareTag(tag); };
    for (GameObject* root : m_activeScene->roots())
        CollectInTree(*root, matches, found);
    return found;
}

Camera* Engine::mainCamera() const {
    if (!m_activeScene) return nullptr;
    for (GameObject* root : m_activeScene->roots())
        if (Camera* camera = MainCameraIn(*root)) return camera;
    return nullptr;
}

void Engine::QueueStart(Component& component) {
    m_pendingStarts.emplace_back(&component);
}

// Queuing an object twice is harmless: after the first destroy the second handle reads empty, and
// DestroyImmediate ignores null.
void Engine::QueueDestroy(GameObject& object) {
    m_pendingObjectDestroys.emplace_back(&object);
}

void Engine::QueueDestroy(Component& component) {
    m_pendingComponentDestroys.emplace_back(&component);
}

void Engine::Retire(std::unique_ptr<GameObject> object) {
    m_retiredObjects.push_back(std::move(object));
}

void Engine::Retire(std::unique_ptr<Component> component) {
    m_retiredComponents.push_back(std::move(component));
}

void Engine::Step() {
    s_current = this;
    if (!m_backend.WaitForNextFrame(m_nextFrameDue)) return;
    m_input.BeginFrame();
    float dt = m_backend.BeginFrame(m_input);
    m_time.deltaTime = dt;
    m_time.time += dt;
    ++m_time.frameCount;
    // Play positions move with game time, before anything of this frame reads them.
    m_audio->Update(dt);

    // What a timer does shows in this frame or the next: both are drawn.
    const auto due = m_scheduler.NextDueTime();
    m_timerRan = due && *due <= m_time.time + kTimeEpsilon;

    RunPendingStarts();
    RunUpdates();
    m_scheduler.RunDueInvocations();
    m_scheduler.ResumeCoroutines();
    m_tweens->Update(dt);
    m_physics.UpdateContacts(SceneHolds(TreeRole::Rigidbody));
    RunDeferredDestroys();
    SwitchSceneIfRequested();
    ReleaseRetired();
    m_backend.Present(*this);
    PlanNextFrame();
}

void Engine::PlanNextFrame() {
    // The exchange reads and clears the request flag. It has to stay first in the chain: behind
    // another true condition it would be skipped, and the old request would keep a later frame
    // awake.
    const bool moving = std::exchange(m_frameRequested, false) || m_timerRan || !m_pendingStarts.empty() ||
                        !m_requestedScene.empty() || m_asyncLoad || m_tweens->activeCount() > 0 ||
                        // Sound is mixed frame by frame: the sound card must be fed.
                        m_audio->playingCount() > 0 || m_input.pointerHeld() || m_input.pointerUp() ||
                        m_input.backKeyDown();
    // With a limit of 2, a moving frame gives 0, the next quiet one 1, and both ask for a frame at
    // once; the second quiet one gives 2 and may wait.
    m_quietFrames = moving ? 0 : m_quietFrames + 1;
    if (m_quietFrames < kQuietFramesBeforeWaiting) {
        m_nextFrameDue = 0.0;
        return;
    }
    std::erase_if(m_requestedFrameTimes, [this](double t) { return t <= m_time.time + kTimeEpsilon; });
    std::optional<double> due = m_scheduler.NextDueTime();
    if (!m_requestedFrameTimes.empty())
        due = std::min(due.value_or(*m_requestedFrameTimes.begin()), *m_requestedFrameTimes.begin());
    // The earlier of timer and requested time counts. At time 10 with a timer at 12.5 and a
    // request for 11, the wait is 1 second. An overdue time gives 0, and no time at all means
    // waiting for input only.
    m_nextFrameDue = due ? std::optional<double>(std::max(0.0, *due - m_time.time)) : std::nullopt;
}

void Engine::RunPendingStarts() {
    // Starts queued by a Start run in this same pass wait for the next frame. The two lists trade
    // places, so that each keeps its room: a page turn queues a start for every component it makes.
    // A Start that runs a frame of its own finds the running list taken and makes its own.
    auto running = std::move(m_startsRunning);
    running.clear();
    running.swap(m_pendingStarts);
    for (auto& c : running)
        if (c) Lifecycle::StartIfDue(*c);
    running.clear();
    m_startsRunning = std::move(running);
}

bool Engine::SceneHolds(TreeRole role) const {
    if (!m_activeScene) return false;
    for (GameObject* root : m_activeScene->roots())
        if (root->CountInTree(role) > 0) return true;
    return false;
}

void Engine::RunUpdates() {
    if (!m_activeScene) return;
    // The list's room is kept from frame to frame; an update that runs a frame of its own finds
    // it taken and makes its own.
    auto updatable = std::move(m_updatable);
    updatable.clear();
    for (GameObject* root : m_activeScene->roots())
        CollectUpdatable(*root, updatable);
    for (auto& c : updatable)
        if (c) Lifecycle::UpdateIfDue(*c);
    updatable.clear();
    m_updatable = std::move(updatable);
}

void Engine::RunDeferredDestroys() {
    // Lists are moved out before they are worked through, because destroying can queue more. An
    // object queued while components are destroyed still goes in this pass; a component queued
    // then waits for the next frame.
    auto components = std::move(m_pendingComponentDestroys);
    m_pendingComponentDestroys.clear();
    for (auto& c : components)
        DestroyImmediate(c.get());
    auto objects = std::move(m_pendingObjectDestroys);
    m_pendingObjectDestroys.clear();
    for (auto& o : objects)
        DestroyImmediate(o.get());
}

void Engine::SwitchSceneIfRequested() {
    if (!m_requestedScene.empty()) {
        // The name is taken out first, so a LoadScene call made during activation survives as the
        // request for the next frame.
        std::string name = std::move(m_requestedScene);
        m_requestedScene.clear();
        ActivateScene(name);
        return;
    }
    if (!m_asyncLoad) return;
    // The scene is "loaded" in the background within a frame; it then waits at 0.9 for permission.
    if (m_asyncLoad->progress < 0.9f) {
        m_asyncLoad->progress = 0.9f;
        return;
    }
    if (!m_asyncLoad->allowSceneActivation) return;
    // The operation is finished and unhooked before activation: sceneLoaded handlers already see
    // isDone, and a new async load they start is not wiped.
    auto load = std::move(m_asyncLoad);
    m_asyncLoad.reset();
    load->progress = 1.0f;
    load->isDone = true;
    ActivateScene(m_asyncScene);
}

void Engine::ReleaseRetired() {
    // Released objects may retire others in their destructors; loop until nothing is left.
    while (!m_retiredComponents.empty() || !m_retiredObjects.empty() || !m_retiredScenes.empty()) {
        // Each list is emptied into a local one, so destructors can append to the member safely.
        // Components go before objects, and objects before the scenes they point to.
        auto components = std::move(m_retiredComponents);
        m_retiredComponents.clear();
        components.clear();
        auto objects = std::move(m_retiredObjects);
        m_retiredObjects.clear();
        objects.clear();
        auto scenes = std::move(m_retiredScenes);
        m_retiredScenes.clear();
        scenes.clear();
    }
}

} // namespace engine

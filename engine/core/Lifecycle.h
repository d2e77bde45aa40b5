#pragma once

namespace engine {

class Component;
class GameObject;

// The lifecycle steps of components, written once: which step runs when an object or component
// comes alive, is switched on or off, or is destroyed. Used by GameObject, Component and Engine.
class Lifecycle {
public:
    // Awake (once) and OnEnable for a component whose object is active, then Start is queued.
    static void Activate(Component& component);
    static void Deactivate(Component& component);
    // The same over an object and its active descendants, object by object.
    static void ActivateTree(GameObject& object);
    static void DeactivateTree(GameObject& object);
    // OnDisable, then OnDestroy, over the whole tree; then every handle to it reads as empty.
    static void Retire(GameObject& object);
    static void Retire(Component& component);
    // Start, if the component has not started and is active and enabled.
    static void StartIfDue(Component& component);
    static bool Started(const Component& component);
    // Update, if active and enabled. A component found to have no Update of its own is no longer
    // counted as one that updates, and the frames leave it out from then on.
    static void UpdateIfDue(Component& component);
};

} // namespace engine

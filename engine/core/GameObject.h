#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;
class Scene;

void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

// A node of a scene: a name, a tag, an active flag, a transform, ordered children and components.
// It owns its children and components. Create objects with Scene::CreateGameObject or CreateChild.
class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    // Runs OnEnable/OnDisable (and a first Awake) on the components that change state.
    void SetActive(bool active);

    Transform& transform() const { return *m_transform; }
    // Swaps the transform for a derived kind (a rect transform), keeping the local placement.
    template <typename T> T& UseTransform();

    Scene& scene() const { return *m_scene; }
    Engine& engine() const;

    GameObject* parent() const { return m_parent; }
    std::size_t childCount() const { return m_children.size(); }
    GameObject& child(std::size_t index) const { return *m_children.at(index); }
    std::vector<GameObject*> children() const;
    // A direct child by name, active or not.
    GameObject* FindChild(std::string_view name) const;
    GameObject& CreateChild(std::string name);
    // Moves this object under `parent` (null: to the scene root), keeping its world placement
    // unless told otherwise. It becomes the last child.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    void SetAsLastSibling();
    std::size_t siblingIndex() const;

    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        // The type is known here: its number is looked up once, not on every add.
        static const std::uint32_t castSlot = ComponentCast::SlotOf(typeid(T));
        Attach(std::move(component), castSlot);
        return added;
    }
    Component& AddComponent(std::unique_ptr<Component> component) {
        const Component& concrete = *component;
        const std::uint32_t castSlot = ComponentCast::SlotOf(typeid(concrete));
        return Attach(std::move(component), castSlot);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    template <typename T> T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* typed = c->template As<T>(); typed && c->alive()) return typed;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : m_components)
            if (auto* typed = c->template As<T>(); typed && c->alive()) found.push_back(typed);
        return found;
    }
    // Searches this object first, then its descendants depth first. Inactive ones only on request.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (!MayHoldInTree<T>()) return nullptr;
        if (auto* found = GetComponent<T>()) return found;
        for (const auto& c : m_children)
            if (c->alive())
                if (auto* found = c->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // How many components of a role this object and its descendants hold, switched on or not.
    std::uint32_t CountInTree(TreeRole role) const { return m_inTree[static_cast<std::size_t>(role)]; }

    // Searches this object first, then its ancestors.
    template <typename T> T* GetComponentInParent() const {
        // One on this object or an ancestor is counted at the top of the branch: a word under a
        // canvas without bodies need not have each ancestor's components looked at.
        if constexpr (requires { T::kTreeRole; }) {
            const GameObject* top = this;
            while (top->m_parent)
                top = top->m_parent;
            if (!top->MayHoldInTree<T>()) return nullptr;
        }
        for (const GameObject* o = this; o; o = o->m_parent)
            if (auto* found = o->GetComponent<T>()) return found;
        return nullptr;
    }

private:
    friend class Engine;
    friend class Lifecycle;
    friend class Scene;
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);

    // `castSlot` is the number of the component's concrete type (ComponentCast::SlotOf).
    Component& Attach(std::unique_ptr<Component> component, std::uint32_t castSlot);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    // False when the tree below holds no T for certain: T is of a role the tree counts, and it
    // counts none.
    template <typename T> bool MayHoldInTree() const {
        if constexpr (requires { T::kTreeRole; })
            return CountInTree(T::kTreeRole) > 0;
        else
            return true;
    }
    // Adds `delta` components of each role in `roles` to this object's count and its ancestors'.
    void AddToTreeCounts(TreeRoles roles, int delta);
    // Adds a whole subtree's counts (a child coming or going) to this object and its ancestors.
    void AddSubtreeCounts(const GameObject& subtree, int sign);
    // Takes a component out of those that update, and out of the counts.
    void DropUpdater(Component& component);
    template <typename T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        if (!MayHoldInTree<T>()) return;
        // Straight into the one list: a list per object would be a heap block per word per walk.
        for (const auto& c : m_components)
            if (auto* typed = c->template As<T>(); typed && c->alive()) found.push_back(typed);
        for (const auto& c : m_children)
            if (c->alive()) c->CollectInChildren(found, includeInactive);
    }
    // Takes `child` out of this object's children, handing over its ownership.
    std::unique_ptr<GameObject> Detach(GameObject& child);
    // Brings the cached hierarchy state of this object and its descendants up to date after its
    // own flag or its parent changed.
    void RefreshActiveInHierarchy();

    Scene* m_scene;
    GameObject* m_parent = nullptr;
    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_activeSelf = true;
    // This object and every parent are switched on; kept up to date by SetActive, CreateChild and
    // SetParent, so that asking costs nothing in a deep tree.
    bool m_activeInHierarchy = true;
    // Components per role in this subtree, this object's own included (TreeRole).
    std::array<std::uint32_t, kTreeRoleCount> m_inTree{};
    // Its own components that may update, in component order: a frame reads only these.
    std::vector<Component*> m_updaters;
    std::unique_ptr<Transform> m_transform;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <typename T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

template <typename T> T& GameObject::UseTransform() {
    auto replacement = std::make_unique<T>(*this);
    T& result = *replacement;
    ReplaceTransform(std::move(replacement));
    return result;
}

// Destroys the object (with its children) or the component at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys now: handles read as empty at once and the lifecycle's last steps run inside the call.
// The memory itself is released at the end of the frame, so a caller on the stack stays valid.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

} // namespace engine

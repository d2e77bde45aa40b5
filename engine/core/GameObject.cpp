#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(std::make_unique<Transform>(*this)) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return m_scene->engine();
}

// A destroyed object counts as inactive even if its cached flag is still set.
bool GameObject::activeInHierarchy() const {
    return m_activeInHierarchy && alive();
}

void GameObject::RefreshActiveInHierarchy() {
    auto computed = [](const GameObject& o) {
        return o.m_activeSelf && (!o.m_parent || o.m_parent->m_activeInHierarchy);
    };
    // An unchanged state means the descendants are right already. Switching off an object under an
    // inactive parent ends here.
    if (computed(*this) == m_activeInHierarchy) return;
    // Down the tree by hand: templates can be deep. A descendant whose state stays as it was
    // (switched off itself) keeps its own subtree as it is.
    m_activeInHierarchy = !m_activeInHierarchy;
    std::vector<GameObject*> pending{this};
    while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        for (const auto& child : object->m_children)
            if (computed(*child) != child->m_activeInHierarchy) {
                // Flipped before the child is pushed, because the states of its own children are
                // computed from this value.
                child->m_activeInHierarchy = !child->m_activeInHierarchy;
                pending.push_back(child.get());
            }
    }
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || !alive()) return;
    // The state is compared before and after, since the object's own flag alone decides nothing:
    // under an inactive parent, switching it on runs no lifecycle step.
    bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    bool nowActive = activeInHierarchy();
    if (m_scene->building()) return;
    if (!wasActive && nowActive) Lifecycle::ActivateTree(*this);
    if (wasActive && !nowActive) Lifecycle::DeactivateTree(*this);
}

// Returns a copy of the list, so callers can move or destroy children while walking it.
std::vector<GameObject*> GameObject::children() const {
    std::vector<GameObject*> list;
    list.reserve(m_children.size());
    for (const auto& c : m_children)
        list.push_back(c.get());
    return list;
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->alive() && c->m_name == name) return c.get();
    return nullptr;
}

GameObject& GameObject::CreateChild(std::string name) {
    m_children.push_back(std::make_unique<GameObject>(*m_scene, std::move(name)));
    GameObject& child = *m_children.back();
    // The parent must be set before the refresh. A new object starts out as active, and under an
    // inactive parent the refresh turns that off.
    child.m_parent = this;
    child.RefreshActiveInHierarchy();
    m_scene->NoteCreated(child);
    return child;
}

std::unique_ptr<GameObject> GameObject::Detach(GameObject& child) {
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == &child; });
    assert(it != m_children.end() && "Detach: not a child of this object");
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    AddSubtreeCounts(*owned, -1);
    return owned;
}

void GameObject::AddToTreeCounts(TreeRoles roles, int delta) {
    if (roles == 0) return;
    for (GameObject* o = this; o; o = o->m_parent)
        for (std::size_t role = 0; role < kTreeRoleCount; ++role)
            if (roles & (1u << role)) o->m_inTree[role] += static_cast<std::uint32_t>(delta);
}

void GameObject::DropUpdater(Component& component) {
    constexpr TreeRoles updates = RoleBit(TreeRole::Updates);
    if (!(component.m_countedRoles & updates)) return;
    component.m_countedRoles &= static_cast<TreeRoles>(~updates);
    AddToTreeCounts(updates, -1);
    std::erase(m_updaters, &component);
}

void GameObject::AddSubtreeCounts(const GameObject& subtree, int sign) {
    for (GameObject* o = this; o; o = o->m_parent)
        for (std::size_t role = 0; role < kTreeRoleCount; ++role)
            o->m_inTree[role] += static_cast<std::uint32_t>(sign) * subtree.m_inTree[role];
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == m_parent || parent == this) return;
    for (GameObject* up = parent; up; up = up->m_parent)
        assert(up != this && "SetParent: an object cannot become its own descendant");

    bool wasActive = activeInHierarchy();
    glm::vec3 position = m_transform->position();
    glm::quat rotation = m_transform->rotation();
    glm::vec3 scale = m_transform->lossyScale();

    std::unique_ptr<GameObject> self = m_parent ? m_parent->Detach(*this) : m_scene->Detach(*this);
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(std::move(self));
        parent->AddSubtreeCounts(*this, +1);
    } else {
        m_scene->Adopt(std::move(self));
    }
    RefreshActiveInHierarchy();

    if (worldPositionStays) {
        m_transform->SetPosition(position);
        m_transform->SetRotation(rotation);
        glm::vec3 parentScale = parent ? parent->transform().lossyScale() : glm::vec3(1);
        glm::vec3 local = scale;
        for (int i = 0; i < 3; ++i)
            local[i] = parentScale[i] != 0 ? scale[i] / parentScale[i] : scale[i];
        m_transform->SetLocalScale(local);
    }
    m_transform->OnParentChanged();

    if (m_scene->building()) return;
    bool nowActive = activeInHierarchy();
    if (!wasActive && nowActive) Lifecycle::ActivateTree(*this);
    if (wasActive && !nowActive) Lifecycle::DeactivateTree(*this);
}

void GameObject::SetAsLastSibling() {
    auto& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Moves this object to the end and keeps the order of the rest: for B in A, B, C the result is
    // A, C, B.
    std::rotate(it, it + 1, siblings.end());
}

std::size_t GameObject::siblingIndex() const {
    const auto& siblings = m_parent ? m_parent->m_children : m_scene->m_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
    // An object missing from the list yields the number of siblings.
    return static_cast<std::size_t>(it - siblings.begin());
}

namespace {
constexpr std::size_t kComponentsReserved = 8;
} // namespace

Component& GameObject::Attach(std::unique_ptr<Component> component, std::uint32_t castSlot) {
    component->m_gameObject = this;
    component->m_castSlot = castSlot;
    // Every component may update until its first Update shows it has none of its own.
    component->m_countedRoles = component->treeRoles() | RoleBit(TreeRole::Updates);
    AddToTreeCounts(component->m_countedRoles, +1);
    // Room for a typical object's components at once (a page's word has seven), instead of growing
    // both lists one doubling at a time.
    if (m_components.empty()) {
        m_components.reserve(kComponentsReserved);
        m_updaters.reserve(kComponentsReserved);
    }
    m_updaters.push_back(component.get());
    m_components.push_back(std::move(component));
    Component& added = *m_components.back();
    added.OnAttach();
    Lifecycle::Activate(added);
    return added;
}

// Only local placement is copied. The old transform is freed here, so references taken from
// transform() earlier must not be used afterwards.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    replacement->SetLocalPosition(m_transform->localPosition());
    replacement->SetLocalRotation(m_transform->localRotation());
    replacement->SetLocalScale(m_transform->localScale());
    m_transform = std::move(replacement);
}

void Destroy(GameObject* object) {
    if (object && object->alive()) object->engine().QueueDestroy(*object);
}

void Destroy(Component* component) {
    if (component && component->alive()) component->engine().QueueDestroy(*component);
}

void DestroyImmediate(GameObject* object) {
    if (!object || !object->alive()) return;
    Engine& engine = object->engine();
    // Lifecycle steps run while the object is still in the tree, so they can reach its parent and
    // scene. The parent is read afterwards, when those steps are done.
    Lifecycle::Retire(*object);
    GameObject* parent = object->parent();
    engine.Retire(parent ? parent->Detach(*object) : object->scene().Detach(*object));
}

void DestroyImmediate(Component* component) {
    if (!component || !component->alive()) return;
    GameObject& owner = component->gameObject();
    Lifecycle::Retire(*component);
    auto& list = owner.m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == component; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    owner.DropUpdater(*owned);
    owner.AddToTreeCounts(owned->m_countedRoles, -1);
    owner.engine().Retire(std::move(owned));
}

} // namespace engine

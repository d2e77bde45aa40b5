#include "engine/core/Lifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {

std::vector<Ref<Component>> ComponentsOf(const GameObject& object) {
    std::vector<Ref<Component>> list;
    list.reserve(object.components().size());
    for (const auto& c : object.components())
        if (c->alive()) list.emplace_back(c.get());
    return list;
}

std::vector<Ref<GameObject>> ChildrenOf(const GameObject& object) {
    std::vector<Ref<GameObject>> list;
    for (GameObject* child : object.children())
        list.emplace_back(child);
    return list;
}

} // namespace

void Lifecycle::Activate(Component& component) {
    GameObject& object = component.gameObject();
    if (object.scene().building() || !object.activeInHierarchy()) return;
    // Awake or OnEnable may destroy this very component, so the handle is tested after each before
    // a member is touched.
    Ref<Component> self(&component);
    if (!component.m_awoken) {
        // Set before the call, so an Activate reached from inside Awake does not run Awake twice.
        component.m_awoken = true;
        component.Awake();
        if (!self) return;
    }
    // Tested again because Awake may have disabled the component or switched its object off.
    if (component.m_enabled && !component.m_enabledCalled && object.activeInHierarchy()) {
        component.m_enabledCalled = true;
        component.OnEnable();
        if (self && !component.m_started) object.engine().QueueStart(component);
    }
}

void Lifecycle::Deactivate(Component& component) {
    // Pairs OnDisable with an earlier OnEnable: a component that never got one is skipped, and so
    // is a second call.
    if (!component.m_enabledCalled) return;
    component.m_enabledCalled = false;
    component.OnDisable();
}

void Lifecycle::ActivateTree(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (auto& c : ComponentsOf(object))
        if (c) Activate(*c);
    for (auto& child : ChildrenOf(object))
        if (child && child->activeSelf()) ActivateTree(*child);
}

void Lifecycle::DeactivateTree(GameObject& object) {
    for (auto& c : ComponentsOf(object))
        if (c) {
            // Coroutines stop when their object is switched off, as invocations do not.
            object.engine().scheduler().StopAllCoroutines(*c);
            Deactivate(*c);
        }
    for (auto& child : ChildrenOf(object))
        if (child) DeactivateTree(*child);
}

void Lifecycle::Retire(GameObject& object) {
    DeactivateTree(object);
    // OnDestroy over the tree, parents first.
    std::vector<Ref<GameObject>> tree{Ref<GameObject>(&object)};
    // Indexed because the vector grows during the walk, which would invalidate iterators. A root
    // with children A and B gives root, A, B, then the children of A.
    for (std::size_t i = 0; i < tree.size(); ++i)
        if (tree[i])
            for (auto& child : ChildrenOf(*tree[i]))
                tree.push_back(child);
    for (auto& node : tree) {
        if (!node) continue;
        for (auto& c : ComponentsOf(*node))
            if (c && c->m_awoken) c->OnDestroy();
    }
    // A separate pass, so that during OnDestroy handles to other objects of the tree still work.
    for (auto& node : tree) {
        if (!node) continue;
        GameObject* raw = node.get();
        for (const auto& c : raw->components())
            c->MarkDead();
        raw->MarkDead();
    }
}

void Lifecycle::Retire(Component& component) {
    Deactivate(component);
    if (component.m_awoken) component.OnDestroy();
    component.MarkDead();
}

void Lifecycle::StartIfDue(Component& component) {
    // A component disabled while queued stays unstarted, and its next OnEnable queues it again.
    if (component.m_started || !component.isActiveAndEnabled()) return;
    component.m_started = true;
    component.Start();
}

bool Lifecycle::Started(const Component& component) {
    return component.m_started;
}

void Lifecycle::UpdateIfDue(Component& component) {
    if (!component.isActiveAndEnabled()) return;
    component.Update();
    if (component.m_updateIsEmpty && component.alive()) component.gameObject().DropUpdater(component);
}

} // namespace engine

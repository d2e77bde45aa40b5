#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

namespace {

template <typename T> std::vector<T*> Active(const GameObject& object) {
    std::vector<T*> found;
    for (const auto& component : object.components())
        if (auto* typed = component->template As<T>(); typed && component->isActiveAndEnabled())
            found.push_back(typed);
    return found;
}

std::vector<GameObject*> RectChildren(const GameObject& object) {
    std::vector<GameObject*> children;
    for (GameObject* child : object.children())
        if (child->alive() && child->activeInHierarchy() && RectTransform::Of(*child))
            children.push_back(child);
    return children;
}

enum class Pass { Horizontal, Vertical };

// Children first, so that a group reads sizes its children have just computed.
void Calculate(GameObject& object, Pass pass) {
    auto elements = Active<LayoutElement>(object);
    // An object with neither elements nor controllers ends this walk, so nothing nested below it
    // is calculated.
    if (elements.empty() && Active<LayoutController>(object).empty()) return;
    for (GameObject* child : RectChildren(object))
        Calculate(*child, pass);
    for (LayoutElement* element : elements)
        pass == Pass::Horizontal ? element->CalculateLayoutInputHorizontal()
                                 : element->CalculateLayoutInputVertical();
}

// Self controllers first: a group lays out its children within the size it has been given.
void Control(GameObject& object, Pass pass) {
    auto controllers = Active<LayoutController>(object);
    // Stricter than Calculate: an object with layout elements but no controller, such as a plain
    // image, also ends the walk, and controllers below it are not run.
    if (controllers.empty()) return;
    auto run = [pass](LayoutController* c) {
        pass == Pass::Horizontal ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
    };
    for (LayoutController* c : controllers)
        if (c->controlsSelf()) run(c);
    for (LayoutController* c : controllers)
        if (!c->controlsSelf()) run(c);
    for (GameObject* child : RectChildren(object))
        Control(*child, pass);
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    GameObject& root = rect.gameObject();
    if (!root.alive()) return;
    for (Pass pass : {Pass::Horizontal, Pass::Vertical}) {
        Calculate(root, pass);
        Control(root, pass);
    }
}

} // namespace engine

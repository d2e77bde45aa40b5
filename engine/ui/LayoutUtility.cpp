#include "engine/ui/LayoutUtility.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

template <typename Property>
float LayoutProperty(const GameObject& object, Property property, float fallback) {
    float value = fallback;
    int priority = std::numeric_limits<int>::min();
    for (const auto& component : object.components()) {
        const auto* element = component->As<LayoutElement>();
        if (!element || !component->alive() || !component->isActiveAndEnabled()) continue;
        const float reported = property(*element);
        if (reported < 0) continue;
        const int elementPriority = element->layoutPriority();
        if (elementPriority > priority) {
            value = reported;
            priority = elementPriority;
        } else if (elementPriority == priority) {
            value = std::max(value, reported);
        }
    }
    return value;
}

bool Horizontal(RectTransform::Axis axis) {
    return axis == RectTransform::Axis::Horizontal;
}

} // namespace

float LayoutUtility::GetMinSize(const GameObject& object, RectTransform::Axis axis) {
    if (Horizontal(axis))
        return LayoutProperty(
            object, [](const LayoutElement& e) { return e.minWidth(); }, 0.0f);
    return LayoutProperty(
        object, [](const LayoutElement& e) { return e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const GameObject& object, RectTransform::Axis axis) {
    // Min and preferred may come from different elements, so they can disagree: min 50 with
    // preferred 30 yields 50.
    const float min = GetMinSize(object, axis);
    if (Horizontal(axis))
        return std::max(min, LayoutProperty(
                                 object, [](const LayoutElement& e) { return e.preferredWidth(); }, 0.0f));
    return std::max(min, LayoutProperty(
                             object, [](const LayoutElement& e) { return e.preferredHeight(); }, 0.0f));
}

float LayoutUtility::GetFlexibleSize(const GameObject& object, RectTransform::Axis axis) {
    if (Horizontal(axis))
        return LayoutProperty(
            object, [](const LayoutElement& e) { return e.flexibleWidth(); }, 0.0f);
    return LayoutProperty(
        object, [](const LayoutElement& e) { return e.flexibleHeight(); }, 0.0f);
}

} // namespace engine

#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace engine {

RectTransform& RectTransform::Ensure(GameObject& object) {
    if (auto* rt = Of(object)) return *rt;
    return object.UseTransform<RectTransform>();
}

RectTransform* RectTransform::Of(const GameObject& object) {
    Transform& transform = object.transform();
    return transform.isRectTransform() ? static_cast<RectTransform*>(&transform) : nullptr;
}

Rect RectTransform::parentRect() const {
    if (const Transform* up = parent(); up && up->isRectTransform())
        return static_cast<const RectTransform*>(up)->rect();
    return {};
}

Rect RectTransform::rect() const {
    // Anchors at one point (a word's) take nothing of the parent's size: the walk up to the
    // canvas would be for nothing.
    const glm::vec2 spread = m_anchorMax - m_anchorMin;
    const glm::vec2 size =
        (spread == glm::vec2(0.0f) ? glm::vec2(0.0f) : parentRect().size() * spread) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    const Rect outer = parentRect();
    const glm::vec2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return outer.min() + outer.size() * anchor;
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    m_anchorMin = anchor;
    Refresh();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    m_anchorMax = anchor;
    Refresh();
}

void RectTransform::SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    Refresh();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    // The local position stays; the rect moves around it, so the anchored position changes.
    const glm::vec3 kept = localPosition();
    m_pivot = pivot;
    // This class's own setter recomputes the anchored position with the new pivot.
    SetLocalPosition(kept);
    RefreshChildren();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    m_anchoredPosition = position;
    Refresh();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    m_sizeDelta = size;
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const float apart = m_anchorMax[i] - m_anchorMin[i];
    const float spread = apart == 0.0f ? 0.0f : parentRect().size()[i] * apart;
    m_sizeDelta[i] = size - spread;
    Refresh();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    return {TransformPoint({r.xMin(), r.yMin(), 0}), TransformPoint({r.xMin(), r.yMax(), 0}),
            TransformPoint({r.xMax(), r.yMax(), 0}), TransformPoint({r.xMax(), r.yMin(), 0})};
}

void RectTransform::SetLocalPosition(glm::vec3 position) {
    Transform::SetLocalPosition(position);
    m_anchoredPosition = glm::vec2(position) - AnchorReference();
}

void RectTransform::Refresh() {
    const glm::vec2 at = AnchorReference() + m_anchoredPosition;
    // Calls the base setter because the override would derive the anchored position again, and
    // here that is the input.
    Transform::SetLocalPosition({at.x, at.y, localPosition().z});
    RefreshChildren();
}

void RectTransform::RefreshChildren() {
    // By index, without a copy of the list: placing a child changes no object's children.
    const GameObject& object = gameObject();
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (auto* rt = Of(object.child(i))) rt->Refresh();
}

} // namespace engine

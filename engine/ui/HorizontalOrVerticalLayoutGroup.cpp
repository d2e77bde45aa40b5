/*
 * Combines the children's sizes into min, preferred and flexible totals, then divides the group's
 * own size using those totals. On each axis the calculation must run before the placing, which
 * reads the stored totals, and the horizontal calculation comes first of all because it fills the
 * child list. Along the group's direction children share the space one after another; across it
 * each is fitted separately. Both steps take child sizes from SizesOf, so they agree on what a
 * child needs.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

namespace {

RectTransform::Axis AxisOf(int axis) {
    return axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical;
}

// Children placed by a group hang from the parent's top-left corner.
void PlaceChild(RectTransform& child, int axis, float pos, float size, float scaleFactor) {
    // With both anchors on one point, the sizeDelta set below is the child's whole size. The check
    // spares a refresh of the child's subtree.
    if (child.anchorMin() != glm::vec2(0, 1) || child.anchorMax() != glm::vec2(0, 1))
        child.SetAnchors({0, 1}, {0, 1});
    glm::vec2 sizeDelta = child.sizeDelta();
    sizeDelta[axis] = size;
    child.SetSizeDelta(sizeDelta);
    glm::vec2 anchored = child.anchoredPosition();
    // The anchored position locates the pivot, measured from the parent's top-left corner with y
    // upwards, so vertical offsets are negated. A child 40 high with pivot 0.5 and scale 1, placed
    // at 10, gets -10 - 40 * 0.5 = -30.
    anchored[axis] = axis == 0 ? pos + size * child.pivot()[axis] * scaleFactor
                               : -pos - size * (1.0f - child.pivot()[axis]) * scaleFactor;
    child.SetAnchoredPosition(anchored);
}

} // namespace

void HorizontalOrVerticalLayoutGroup::OnAttach() {
    RectTransform::Ensure(gameObject());
}

void HorizontalOrVerticalLayoutGroup::CollectChildren() {
    m_children.clear();
    for (GameObject* child : gameObject().children())
        if (child->alive() && child->activeInHierarchy() && RectTransform::Of(*child))
            m_children.emplace_back(child);
}

float HorizontalOrVerticalLayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment) : VerticalFraction(childAlignment);
}

HorizontalOrVerticalLayoutGroup::ChildSizes HorizontalOrVerticalLayoutGroup::SizesOf(const GameObject& child,
                                                                                     int axis) const {
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    ChildSizes sizes;
    // A child whose size is not controlled counts as rigid: its current sizeDelta is both min and
    // preferred.
    if (!controlSize) {
        sizes.min = RectTransform::Of(child)->sizeDelta()[axis];
        sizes.preferred = sizes.min;
    } else {
        sizes.min = LayoutUtility::GetMinSize(child, AxisOf(axis));
        sizes.preferred = LayoutUtility::GetPreferredSize(child, AxisOf(axis));
        sizes.flexible = LayoutUtility::GetFlexibleSize(child, AxisOf(axis));
    }
    // Gives a child that asks for no spare space one share of it; larger requests stand.
    if (forceExpand) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void HorizontalOrVerticalLayoutGroup::CalculateAlongAxis(int axis) {
    const float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool alongOtherAxis = m_vertical != (axis == 1);
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    for (const Ref<GameObject>& handle : m_children) {
        GameObject* child = handle.get();
        if (!child) continue;
        ChildSizes sizes = SizesOf(*child, axis);
        if (useScale) {
            const float scale = child->transform().localScale()[axis];
            sizes.min *= scale;
            sizes.preferred *= scale;
            sizes.flexible *= scale;
        }
        if (alongOtherAxis) {
            totalMin = std::max(sizes.min + combinedPadding, totalMin);
            totalPreferred = std::max(sizes.preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(sizes.flexible, totalFlexible);
        } else {
            totalMin += sizes.min + spacing;
            totalPreferred += sizes.preferred + spacing;
            totalFlexible += sizes.flexible;
        }
    }
    if (!alongOtherAxis && !m_children.empty()) {
        // Each child added a gap after itself, but the last needs none. Sizes 30 and 50 with
        // spacing 10 and no padding sum to 100, then drop to 90.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    m_totalMin[axis] = totalMin;
    m_totalPreferred[axis] = totalPreferred;
    m_totalFlexible[axis] = totalFlexible;
}

float HorizontalOrVerticalLayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required =
        requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = RectTransform::Ensure(gameObject()).rect().size()[axis];
    // The alignment fraction is the part of the leftover space put in front. With no padding, 200
    // available, 120 required and a fraction of 0.5, the start is 80 * 0.5 = 40.
    return (axis == 0 ? padding.left : padding.top) + (available - required) * AlignmentOnAxis(axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = RectTransform::Ensure(gameObject()).rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = m_vertical != (axis == 1);
    const float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();

    if (alongOtherAxis) {
        const float innerSize = size - combinedPadding;
        for (const Ref<GameObject>& handle : m_children) {
            GameObject* child = handle.get();
            if (!child) continue;
            RectTransform& rect = *RectTransform::Of(*child);
            const ChildSizes sizes = SizesOf(*child, axis);
            const float scale = useScale ? child->transform().localScale()[axis] : 1.0f;
            // A flexible child may fill the inner size, while an inflexible one stops at its
            // preferred size. With an inner size of 100, min 20 and preferred 60, that gives 100
            // or 60.
            const float required =
                glm::clamp(innerSize, sizes.min, sizes.flexible > 0 ? size : sizes.preferred);
            const float start = StartOffset(axis, required * scale);
            // An uncontrolled child keeps its own size and is aligned within the slot computed for
            // it.
            if (controlSize)
                PlaceChild(rect, axis, start, required, scale);
            else
                PlaceChild(rect, axis, start + (required - rect.sizeDelta()[axis]) * alignment,
                           rect.sizeDelta()[axis], scale);
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    const float surplus = size - m_totalPreferred[axis];
    if (surplus > 0) {
        // With nothing flexible, the surplus stays empty and alignment shifts the whole run of
        // children. Otherwise it is split per flexible unit: a surplus of 60 over children with
        // flexible 1 and 2 adds 20 and 40.
        if (m_totalFlexible[axis] == 0)
            pos = StartOffset(axis, m_totalPreferred[axis] - combinedPadding);
        else if (m_totalFlexible[axis] > 0)
            flexibleMultiplier = surplus / m_totalFlexible[axis];
    }
    float minMaxLerp = 0;
    // When space is short, all children sit at the same fraction between min and preferred: totals
    // of 100 and 200 in a size of 150 give 0.5. Equal totals would divide by zero, so the fraction
    // then stays 0.
    if (m_totalMin[axis] != m_totalPreferred[axis])
        minMaxLerp =
            glm::clamp((size - m_totalMin[axis]) / (m_totalPreferred[axis] - m_totalMin[axis]), 0.0f, 1.0f);

    for (const Ref<GameObject>& handle : m_children) {
        GameObject* child = handle.get();
        if (!child) continue;
        RectTransform& rect = *RectTransform::Of(*child);
        const ChildSizes sizes = SizesOf(*child, axis);
        const float scale = useScale ? child->transform().localScale()[axis] : 1.0f;
        float childSize =
            glm::mix(sizes.min, sizes.preferred, minMaxLerp) + sizes.flexible * flexibleMultiplier;
        if (controlSize)
            PlaceChild(rect, axis, pos, childSize, scale);
        else
            PlaceChild(rect, axis, pos + (childSize - rect.sizeDelta()[axis]) * alignment,
                       rect.sizeDelta()[axis], scale);
        // Advances by the scaled slot, even if an uncontrolled child inside it has a different
        // size.
        pos += childSize * scale + spacing;
    }
}

} // namespace engine

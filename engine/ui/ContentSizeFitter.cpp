/*
 * Resizes an object's own rect to the min or preferred size reported by its layout elements, one
 * axis per call. Both passes share Fit, which leaves an unconstrained axis untouched.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void Fit(GameObject& object, ContentSizeFitter::FitMode mode, RectTransform::Axis axis) {
    if (mode == ContentSizeFitter::FitMode::Unconstrained) return;
    const float size = mode == ContentSizeFitter::FitMode::MinSize
                           ? LayoutUtility::GetMinSize(object, axis)
                           : LayoutUtility::GetPreferredSize(object, axis);
    // The rect ends up exactly this size whatever its anchors, because the setter subtracts what
    // stretched anchors already contribute.
    RectTransform::Ensure(object).SetSizeWithCurrentAnchors(axis, size);
}

} // namespace

void ContentSizeFitter::OnAttach() {
    RectTransform::Ensure(gameObject());
}

void ContentSizeFitter::SetLayoutHorizontal() {
    Fit(gameObject(), horizontalFit, RectTransform::Axis::Horizontal);
}

void ContentSizeFitter::SetLayoutVertical() {
    Fit(gameObject(), verticalFit, RectTransform::Axis::Vertical);
}

} // namespace engine

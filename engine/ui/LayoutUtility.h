#pragma once

#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;

// Reads the sizes that an object's layout elements report (see LayoutElement for how several
// elements on one object combine). Elements of disabled components are skipped.
class LayoutUtility {
public:
    static float GetMinSize(const GameObject& object, RectTransform::Axis axis);
    // Never below the min size.
    static float GetPreferredSize(const GameObject& object, RectTransform::Axis axis);
    static float GetFlexibleSize(const GameObject& object, RectTransform::Axis axis);
};

} // namespace engine

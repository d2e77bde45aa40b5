#pragma once

namespace engine {

class RectTransform;

// Runs the layout of a rect and its children now, inside the call: for each axis, horizontal
// first, the layout elements compute their sizes bottom-up, then the controllers set sizes and
// positions top-down (an object's own size before its children's).
class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

} // namespace engine

#pragma once

namespace engine {

// A component that reports sizes to the layout: min, preferred and flexible per axis (a negative
// value means "no opinion"). Among the elements on one object, the highest priority wins and
// equal priorities take the largest value.
class LayoutElement {
public:
    virtual ~LayoutElement() = default;

    // Called bottom-up by a rebuild before any size is read along that axis.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}

    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// A component that sets rect sizes and positions: its own (a self controller, run first) or its
// children's. Called top-down by a rebuild, the horizontal axis first.
class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool controlsSelf() const { return false; }
};

} // namespace engine

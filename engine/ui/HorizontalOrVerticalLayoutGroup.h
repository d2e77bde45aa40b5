#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class GameObject;

// Space kept free inside a layout group's rect.
struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Lays out the active rect children in a row or a column, from the top left. Along each axis the
// child-control switch decides whether the group sets the children's sizes (from their layout
// elements) or only places them; force-expand hands out spare space. As a layout element, the
// group reports the sizes its children need.
class HorizontalOrVerticalLayoutGroup : public Component, public LayoutElement, public LayoutController {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;

    float minWidth() const override { return m_totalMin.x; }
    float preferredWidth() const override { return m_totalPreferred.x; }
    float flexibleWidth() const override { return m_totalFlexible.x; }
    float minHeight() const override { return m_totalMin.y; }
    float preferredHeight() const override { return m_totalPreferred.y; }
    float flexibleHeight() const override { return m_totalFlexible.y; }

    // Widths first (they gather the children), then heights; the direction decides the rest.
    void CalculateLayoutInputHorizontal() override {
        CollectChildren();
        CalculateAlongAxis(0);
    }
    void CalculateLayoutInputVertical() override { CalculateAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}
    void OnAttach() override;

    void CalculateAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    void CollectChildren();

private:
    struct ChildSizes {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };
    ChildSizes SizesOf(const GameObject& child, int axis) const;
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;

    bool m_vertical;
    // Handles: a child destroyed between two rebuilds reads as empty.
    std::vector<Ref<GameObject>> m_children;
    glm::vec2 m_totalMin{0, 0};
    glm::vec2 m_totalPreferred{0, 0};
    glm::vec2 m_totalFlexible{0, 0};
};

} // namespace engine

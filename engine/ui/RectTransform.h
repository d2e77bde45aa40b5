#pragma once

#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

#include <array>
#include <glm/vec2.hpp>

namespace engine {

// A transform placed inside its parent's rectangle: anchors (normalised points of the parent
// rect), a pivot (normalised point of its own rect), the pivot's offset from the anchors and a
// size delta. The local position of the plain Transform is kept in step both ways: setting the
// rect fields moves the object, and moving the object (SetLocalPosition, SetPosition, tweens)
// updates the anchored position. Under a parent without a rect, the anchors sit at its origin.
class RectTransform : public Transform {
public:
    explicit RectTransform(GameObject& owner) : Transform(owner, RectKind{}) {}

    // The object's rect transform, swapping its plain transform for one (local placement kept)
    // when it has none yet. Hold no reference to the old transform across this call.
    static RectTransform& Ensure(GameObject& object);
    // The object's rect transform, or null when it has a plain transform.
    static RectTransform* Of(const GameObject& object);

    enum class Axis { Horizontal = 0, Vertical = 1 };

    glm::vec2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(glm::vec2 anchor);
    glm::vec2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(glm::vec2 anchor);
    // Sets both anchors at once (a point anchor).
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax);
    glm::vec2 pivot() const { return m_pivot; }
    // Moves the rect around the pivot's place; the pivot itself stays where it was.
    void SetPivot(glm::vec2 pivot);
    glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position);
    // The size beyond the anchors' spread; with a point anchor, the size itself.
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(glm::vec2 size);
    // Sets the size along one axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rect in this object's local space (its pivot at the origin).
    Rect rect() const;
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The parent's rect in the parent's local space; empty at the origin without a rect parent.
    Rect parentRect() const;

    void SetLocalPosition(glm::vec3 position) override;
    // Keeps the anchored position (with world placement kept, it was just set from it).
    void OnParentChanged() override { Refresh(); }
    // Recomputes the local position from the rect fields and the parent's rect, then does the
    // same for rect children (their anchors follow this rect's size).
    void Refresh();

private:
    void RefreshChildren();
    // Where the anchored position is measured from, in the parent's local space.
    glm::vec2 AnchorReference() const;

    glm::vec2 m_anchorMin{0.5f, 0.5f};
    glm::vec2 m_anchorMax{0.5f, 0.5f};
    glm::vec2 m_pivot{0.5f, 0.5f};
    glm::vec2 m_anchoredPosition{0, 0};
    glm::vec2 m_sizeDelta{100, 100};
};

} // namespace engine

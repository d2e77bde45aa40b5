#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec4.hpp>

namespace engine {

class Canvas;

// Something drawn on a canvas within its rect: the base of text elements and images. Adding one
// turns the object's transform into a rect transform. Pointer events hit graphics whose
// raycastTarget is on.
class Graphic : public Component {
public:
    // Drawing and hit testing walk only the branches that hold one.
    static constexpr TreeRole kTreeRole = TreeRole::Graphic;
    TreeRoles treeRoles() const final { return RoleBit(kTreeRole); }

    glm::vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Drawn after everything else on its canvas, whatever its place in the hierarchy: for what
    // must stay readable where it grows over its neighbours, such as a lit word.
    bool drawnOnTop = false;

    RectTransform& rectTransform() const { return RectTransform::Ensure(gameObject()); }
    // The nearest canvas among this object and its ancestors, or null.
    Canvas* canvas() const;

protected:
    void OnAttach() override { RectTransform::Ensure(gameObject()); }
};

} // namespace engine

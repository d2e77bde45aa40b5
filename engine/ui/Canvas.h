#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;

// A camera canvas: a rect in the plane z = 0, centred on its camera and scaled so that the
// reference resolution, matched on height, fills the camera's view. With the main camera's
// half-height of 5 world units, one canvas unit is 10 / 800 world units. The canvas follows the
// camera and the screen's aspect every frame. It belongs at the root of the scene.
class Canvas : public Component {
public:
    // Drawing and hit testing look for canvases only in the branches that hold one.
    static constexpr TreeRole kTreeRole = TreeRole::Canvas;
    TreeRoles treeRoles() const final { return RoleBit(kTreeRole); }

    // The camera it fills; the main camera when empty.
    Ref<Camera> worldCamera;
    glm::vec2 referenceResolution{1280, 800};
    // Order among canvases when drawing and hit testing: higher is in front.
    int sortingOrder = 0;

    RectTransform& rectTransform() const { return RectTransform::Ensure(gameObject()); }
    // The camera in use, or null when there is none.
    Camera* camera() const;
    // World units per canvas unit.
    float scaleFactor() const;

    // Sizes, scales and places the canvas for its camera and the screen's current aspect.
    void Refresh();

    // Canvas points are local points of the canvas rect: its centre is (0, 0).
    glm::vec3 CanvasToWorldPoint(glm::vec2 canvasPoint) const;
    glm::vec2 WorldToCanvasPoint(glm::vec3 worldPoint) const;
    // The canvas point under a screen pixel, through the camera; false without a camera.
    bool ScreenToCanvasPoint(glm::vec2 screenPoint, glm::vec2& canvasPoint) const;

    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }

protected:
    void OnAttach() override { RectTransform::Ensure(gameObject()); }
};

} // namespace engine

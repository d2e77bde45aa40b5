/*
 * Fits the canvas rect to its camera's view and converts points between canvas, world and screen
 * space. Refresh derives scale and size from the camera and writes them to the rect; the
 * conversions read that rect, so they reflect the latest Refresh.
 */
#include "engine/ui/Canvas.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

Camera* Canvas::camera() const {
    if (Camera* chosen = worldCamera.get()) return chosen;
    return gameObject().engine().mainCamera();
}

float Canvas::scaleFactor() const {
    const Camera* cam = camera();
    // Without a camera the view counts as 10 units high, so a reference height of 800 gives
    // 0.0125. A height of zero or less gives 1, avoiding the division.
    const float viewHeight = cam ? cam->orthographicSize * 2.0f : 10.0f;
    return referenceResolution.y > 0 ? viewHeight / referenceResolution.y : 1.0f;
}

void Canvas::Refresh() {
    RectTransform& rect = rectTransform();
    const Camera* cam = camera();
    const float scale = scaleFactor();
    const glm::vec2 halfView = cam ? cam->halfExtents() : referenceResolution * (0.5f * scale);
    const glm::vec3 centre = cam ? cam->transform().position() : glm::vec3(0);

    // Setting a rect field refreshes every descendant, so only what changed is set.
    if (rect.anchorMin() != glm::vec2(0.5f) || rect.anchorMax() != glm::vec2(0.5f))
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (rect.pivot() != glm::vec2(0.5f)) rect.SetPivot({0.5f, 0.5f});
    // Dividing by scale turns world units into canvas units: without a camera, 1280 x 800 has half
    // extents 8 x 5 and comes back as 1280 x 800.
    if (glm::vec2 size = halfView * 2.0f / scale; rect.sizeDelta() != size) rect.SetSizeDelta(size);
    rect.SetLocalScale({scale, scale, scale});
    rect.SetLocalRotation(glm::quat(1, 0, 0, 0));
    rect.SetPosition({centre.x, centre.y, 0.0f});
}

glm::vec3 Canvas::CanvasToWorldPoint(glm::vec2 canvasPoint) const {
    return rectTransform().TransformPoint({canvasPoint, 0.0f});
}

glm::vec2 Canvas::WorldToCanvasPoint(glm::vec3 worldPoint) const {
    return glm::vec2(rectTransform().InverseTransformPoint(worldPoint));
}

bool Canvas::ScreenToCanvasPoint(glm::vec2 screenPoint, glm::vec2& canvasPoint) const {
    const Camera* cam = camera();
    if (!cam) return false;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, cam,
                                                                    canvasPoint);
}

} // namespace engine

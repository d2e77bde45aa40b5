/*
 * Converts points between screen pixels, the 0..1 viewport and the world. Conversions between
 * screen and world go through the viewport, and the screen size is read from the engine on each
 * call, so a resize takes effect at once.
 */
#include "engine/camera/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

int Camera::pixelWidth() const {
    return engine().screenWidth();
}
int Camera::pixelHeight() const {
    return engine().screenHeight();
}

float Camera::aspect() const {
    int h = pixelHeight();
    // A screen without height counts as square, which avoids a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

glm::vec2 Camera::halfExtents() const {
    // With size 5 on a 1280 by 800 screen the aspect is 1.6, giving 8 by 5.
    return {orthographicSize * aspect(), orthographicSize};
}

glm::vec3 Camera::ScreenToViewportPoint(glm::vec3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
            screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(glm::vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(glm::vec3 viewport) const {
    glm::vec2 half = halfExtents();
    // Viewport x 0.75 with a half width of 8 gives (1.5 - 1) * 8 = 4 in camera space.
    glm::vec3 local{(viewport.x * 2 - 1) * half.x, (viewport.y * 2 - 1) * half.y, viewport.z};
    return transform().TransformPoint(local);
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::WorldToViewportPoint(glm::vec3 world) const {
    glm::vec3 local = transform().InverseTransformPoint(world);
    glm::vec2 half = halfExtents();
    // Undoes the mapping above: local x 4 gives (4 / 8 + 1) * 0.5 = 0.75. Points outside the view
    // fall outside 0..1, as nothing is clamped.
    return {(local.x / half.x + 1) * 0.5f, (local.y / half.y + 1) * 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Ray Camera::ViewportPointToRay(glm::vec3 viewport) const {
    // The z passed in is replaced by the near plane, so it has no effect on the ray.
    glm::vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    glm::vec3 forward = transform().rotation() * glm::vec3(0, 0, 1);
    return {origin, glm::normalize(forward)};
}

Ray Camera::ScreenPointToRay(glm::vec3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

} // namespace engine

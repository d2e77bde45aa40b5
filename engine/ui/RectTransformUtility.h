#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Camera;
class RectTransform;
struct Ray;

// Conversions between screen pixels and rect transforms through a camera.
class RectTransformUtility {
public:
    // The point of `rect`'s local plane (z = 0) under a screen pixel. Without a camera, screen
    // pixels are taken as world points. False when the ray runs parallel to the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    // The same point in world space.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec3& worldPoint);
    // Whether a screen pixel falls within the rect.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera);
    // The ray a screen pixel casts through the camera (straight down +z without one): tests of
    // many rects against one pixel make it once.
    static Ray ScreenPointToRay(glm::vec2 screenPoint, const Camera* camera);
    // Whether that ray meets the rect's plane within the rect.
    static bool RectangleContainsRay(const RectTransform& rect, const Ray& ray);
};

} // namespace engine

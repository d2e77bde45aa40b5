#include "engine/ui/RectTransformUtility.h"

#include "engine/camera/Camera.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

namespace {

bool RayToWorldPointInRectangle(const RectTransform& rect, const Ray& ray, glm::vec3& worldPoint) {
    const glm::vec3 origin = rect.position();
    const glm::vec3 normal = rect.rotation() * glm::vec3(0, 0, 1);
    const float along = glm::dot(ray.direction, normal);
    if (std::abs(along) < 1e-6f) return false;
    const float distance = glm::dot(origin - ray.origin, normal) / along;
    worldPoint = ray.origin + ray.direction * distance;
    return true;
}

} // namespace

Ray RectTransformUtility::ScreenPointToRay(glm::vec2 screenPoint, const Camera* camera) {
    return camera ? camera->ScreenPointToRay({screenPoint, 0.0f}) : Ray{{screenPoint, 0.0f}, {0, 0, 1}};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera* camera,
                                                              glm::vec3& worldPoint) {
    return RayToWorldPointInRectangle(rect, ScreenPointToRay(screenPoint, camera), worldPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screenPoint, const Camera* camera,
                                                              glm::vec2& localPoint) {
    glm::vec3 world{0};
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = glm::vec2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                        const Camera* camera) {
    return RectangleContainsRay(rect, ScreenPointToRay(screenPoint, camera));
}

bool RectTransformUtility::RectangleContainsRay(const RectTransform& rect, const Ray& ray) {
    glm::vec3 world{0};
    if (!RayToWorldPointInRectangle(rect, ray, world)) return false;
    return rect.rect().Contains(glm::vec2(rect.InverseTransformPoint(world)));
}

} // namespace engine

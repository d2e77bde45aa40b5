#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0, 0, 0};
    glm::vec3 direction{0, 0, 1};
};

// An orthographic camera looking down +z. Screen points are pixels with the origin at the bottom
// left; viewport points run 0..1 over the screen; world points follow the camera's transform.
class Camera : public Component {
public:
    // The main camera, asked for by every canvas in every frame, is looked for only where one is.
    static constexpr TreeRole kTreeRole = TreeRole::Camera;
    TreeRoles treeRoles() const final { return RoleBit(kTreeRole); }

    // Half the view's height in world units.
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;

    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Half the view's width and height in world units.
    glm::vec2 halfExtents() const;

    glm::vec3 ScreenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 ViewportToScreenPoint(glm::vec3 viewport) const;
    // z of the result is the distance in front of the camera, as given in z of the input.
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // Starts on the near plane and runs along the camera's forward axis.
    Ray ViewportPointToRay(glm::vec3 viewport) const;
    Ray ScreenPointToRay(glm::vec3 screen) const;
};

} // namespace engine

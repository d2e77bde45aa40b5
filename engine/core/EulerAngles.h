#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Euler angles in degrees, applied z first, then x, then y (the rotation is Ry * Rx * Rz).
glm::quat QuaternionFromEuler(glm::vec3 degrees);

// The inverse of QuaternionFromEuler, each angle in 0..360.
glm::vec3 EulerFromQuaternion(glm::quat rotation);

// An angle in degrees brought into 0..360.
float WrapDegrees(float degrees);

} // namespace engine

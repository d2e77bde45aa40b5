#include "engine/core/EulerAngles.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

glm::quat QuaternionFromEuler(glm::vec3 degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    if (wrapped >= 360.0f) wrapped -= 360.0f;
    return wrapped;
}

glm::vec3 EulerFromQuaternion(glm::quat rotation) {
    // glm matrices are column-major: m[column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&](int row, int column) { return m[column][row]; };
    float sinX = -at(1, 2);
    float x, y, z;
    if (std::abs(sinX) > 0.99999f) {
        // Looking straight up or down: y and z turn about the same axis, so z takes none of it.
        x = sinX > 0 ? 90.0f : -90.0f;
        y = glm::degrees(std::atan2(-at(2, 0), at(0, 0)));
        z = 0;
    } else {
        x = glm::degrees(std::asin(sinX));
        y = glm::degrees(std::atan2(at(0, 2), at(2, 2)));
        z = glm::degrees(std::atan2(at(1, 0), at(1, 1)));
    }
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

} // namespace engine

/*
 * Turns an object from the rotation it has when the tween starts, either to a target or by added
 * angles. Startup fixes both ends, and Evaluate computes from them rather than from the last
 * frame, so errors do not pile up.
 */
#include "engine/tween/RotationTweener.h"

#include "engine/core/EulerAngles.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

RotationTweener::RotationTweener(Getter getter, Setter setter, glm::vec3 endDegrees, RotateMode mode,
                                 float duration, Ease ease)
    : Tween(duration, ease), m_getter(std::move(getter)), m_setter(std::move(setter)),
      m_endDegrees(endDegrees), m_mode(mode) {}

void RotationTweener::Startup() {
    m_start = m_getter();
    m_end = QuaternionFromEuler(m_endDegrees);
}

float RotationTweener::Distance() const {
    if (m_mode == RotateMode::LocalAxisAdd) return glm::length(m_endDegrees);
    // q and -q are the same rotation, hence abs; min keeps rounding from pushing acos out of its
    // range. A dot of 0.7071 gives 90 degrees.
    float dot = std::min(1.0f, std::abs(glm::dot(m_start, m_end)));
    return glm::degrees(2.0f * std::acos(dot));
}

void RotationTweener::Evaluate(float fraction) {
    float t = EaseValue(ease(), fraction);
    if (m_mode == RotateMode::LocalAxisAdd) {
        // Right-multiplied: the turn is about the object's own axes.
        m_setter(m_start * QuaternionFromEuler(m_endDegrees * t));
    } else {
        // glm::slerp takes the short way round.
        m_setter(glm::slerp(m_start, m_end, t));
    }
}

} // namespace engine

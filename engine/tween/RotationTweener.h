#pragma once

#include "engine/tween/Tween.h"

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

enum class RotateMode {
    Fast,         // turn to the given Euler angles the shortest way
    LocalAxisAdd, // add the given Euler angles about the object's own axes
};

// A tween of a rotation (a quaternion behind a getter and a setter) towards Euler angles in
// degrees. For speed, a shortest turn counts the degrees of the turn; an added turn the length
// of the given angles.
class RotationTweener : public Tween {
public:
    using Getter = std::function<glm::quat()>;
    using Setter = std::function<void(const glm::quat&)>;

    RotationTweener(Getter getter, Setter setter, glm::vec3 endDegrees, RotateMode mode, float duration,
                    Ease ease = Ease::OutQuad);

    RotateMode mode() const { return m_mode; }
    glm::vec3 endDegrees() const { return m_endDegrees; }

protected:
    void Startup() override;
    float Distance() const override;
    void Evaluate(float fraction) override;
    void ApplyStart() override { m_setter(m_start); }

private:
    Getter m_getter;
    Setter m_setter;
    glm::vec3 m_endDegrees{0, 0, 0};
    RotateMode m_mode = RotateMode::Fast;
    glm::quat m_start{1, 0, 0, 0};
    glm::quat m_end{1, 0, 0, 0};
};

} // namespace engine

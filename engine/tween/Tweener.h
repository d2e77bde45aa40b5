#pragma once

#include "engine/tween/Tween.h"

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <utility>

namespace engine {

// A tween of one value reached through a getter and a setter: float, vec2, vec3 or vec4
// (positions, scales, colours). The start value is read when the tween starts.
template <typename T> class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    // `duration` in seconds, or a speed in units per second once SetSpeedBased is called.
    Tweener(Getter getter, Setter setter, T endValue, float duration, Ease ease = Ease::OutQuad)
        : Tween(duration, ease), m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(endValue) {}

    const T& startValue() const { return m_start; }
    const T& endValue() const { return m_end; }

protected:
    void Startup() override { m_start = m_getter(); }
    float Distance() const override {
        if constexpr (std::is_same_v<T, float>)
            return std::abs(m_end - m_start);
        else
            return glm::length(m_end - m_start);
    }
    void Evaluate(float fraction) override {
        float t = EaseValue(ease(), fraction);
        m_setter(m_start + (m_end - m_start) * t);
    }
    void ApplyStart() override { m_setter(m_start); }

private:
    Getter m_getter;
    Setter m_setter;
    T m_start{};
    T m_end{};
};

} // namespace engine

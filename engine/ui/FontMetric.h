#pragma once

#include "engine/text/FontChain.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Measures text for layout, in canvas units (one unit per pixel of the font's size). Text
// elements use the process-wide default (the real font) unless one is given to them; tests put
// a fixed-width metric in its place.
class FontMetric {
public:
    virtual ~FontMetric() = default;

    // Width of the widest line and height of all lines; lines are separated by '\n'.
    virtual glm::vec2 Measure(const FontChain& fonts, int fontSize, std::string_view text) const = 0;
    // The same in one font.
    glm::vec2 Measure(std::string_view fontPath, int fontSize, std::string_view text) const {
        return Measure(FontChain::Of(fontPath), fontSize, text);
    }

    // The metric text elements use when none is set on them (SDL2_ttf with the real font).
    static std::shared_ptr<const FontMetric> Default();
    // Replaces the default (null restores the real font); returns the previous one.
    static std::shared_ptr<const FontMetric> SetDefault(std::shared_ptr<const FontMetric> metric);
};

// Swaps the default metric for the lifetime of a scope, for tests.
class ScopedFontMetric {
public:
    explicit ScopedFontMetric(std::shared_ptr<const FontMetric> metric)
        : m_previous(FontMetric::SetDefault(std::move(metric))) {}
    ~ScopedFontMetric() { FontMetric::SetDefault(m_previous); }
    ScopedFontMetric(const ScopedFontMetric&) = delete;
    ScopedFontMetric& operator=(const ScopedFontMetric&) = delete;

private:
    std::shared_ptr<const FontMetric> m_previous;
};

} // namespace engine

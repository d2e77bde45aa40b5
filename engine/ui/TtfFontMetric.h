#pragma once

#include "engine/ui/FontMetric.h"

namespace engine {

// Real glyph metrics from SDL2_ttf (kerning and shaping included), through the shared font cache.
// A missing font measures as nothing (the font library logs it once).
class TtfFontMetric final : public FontMetric {
public:
    using FontMetric::Measure;
    glm::vec2 Measure(const FontChain& fonts, int fontSize, std::string_view text) const override;
};

} // namespace engine

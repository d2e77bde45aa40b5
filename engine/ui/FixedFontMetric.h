#pragma once

#include "engine/ui/FontMetric.h"

#include <algorithm>
#include <cstddef>

namespace engine {

// Every character (UTF-8 code point) is `advance` wide and every line `lineHeight` high, whatever
// the font and size: predictable widths for tests.
class FixedFontMetric final : public FontMetric {
public:
    explicit FixedFontMetric(float advance = 10.0f, float lineHeight = 20.0f)
        : advance(advance), lineHeight(lineHeight) {}

    float advance = 10.0f;
    float lineHeight = 20.0f;

    using FontMetric::Measure;
    glm::vec2 Measure(const FontChain& /*fonts*/, int /*fontSize*/, std::string_view text) const override {
        std::size_t widest = 0, current = 0, lines = 1;
        for (unsigned char c : text) {
            if (c == '\n') {
                widest = std::max(widest, current);
                current = 0;
                ++lines;
            } else if ((c & 0xC0) != 0x80) {
                ++current; // count lead bytes only
            }
        }
        widest = std::max(widest, current);
        return {advance * static_cast<float>(widest), lineHeight * static_cast<float>(lines)};
    }
};

} // namespace engine

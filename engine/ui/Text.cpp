#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

FontChain Text::fontChain() const {
    FontChain chain{{fontPath}, script, direction};
    chain.fonts.insert(chain.fonts.end(), fallbackFonts.begin(), fallbackFonts.end());
    return chain;
}

glm::vec2 Text::preferredSize() const {
    auto metric = fontMetric();
    // Asked for many times per layout: compared field by field, without building a chain.
    const FontChain& fonts = m_measured.fonts;
    const bool sameFonts =
        !fonts.fonts.empty() && fonts.fonts.front() == fontPath &&
        std::equal(fonts.fonts.begin() + 1, fonts.fonts.end(), fallbackFonts.begin(), fallbackFonts.end()) &&
        fonts.script == script && fonts.direction == direction;
    if (m_measured.metric != metric || m_measured.fontSize != fontSize || m_measured.text != text ||
        !sameFonts) {
        m_measured.fonts = fontChain();
        m_measured.size = metric->Measure(m_measured.fonts, fontSize, text);
        m_measured.metric = metric;
        m_measured.fontSize = fontSize;
        m_measured.text = text;
    }
    return m_measured.size;
}

} // namespace engine

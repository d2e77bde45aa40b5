#include "engine/ui/Text.h"

namespace engine {

FontChain Text::fontChain() const {
    FontChain chain{{fontPath}, script, direction};
    chain.fonts.insert(chain.fonts.end(), fallbackFonts.begin(), fallbackFonts.end());
    return chain;
}

glm::vec2 Text::preferredSize() const {
    auto metric = fontMetric();
    FontChain fonts = fontChain();
    if (m_measured.metric != metric || m_measured.fontSize != fontSize || m_measured.text != text ||
        m_measured.fonts != fonts) {
        m_measured.size = metric->Measure(fonts, fontSize, text);
        m_measured.metric = metric;
        m_measured.fontSize = fontSize;
        m_measured.text = text;
        m_measured.fonts = std::move(fonts);
    }
    return m_measured.size;
}

} // namespace engine

/*
 * Measures a text through its metric and keeps the result beside the inputs it came from, so
 * repeated queries cost just comparisons.
 */
#include "engine/ui/Text.h"

namespace engine {

glm::vec2 Text::preferredSize() const {
    auto metric = fontMetric();
    if (m_measured.metric != metric || m_measured.fontSize != fontSize || m_measured.text != text ||
        m_measured.fontPath != fontPath) {
        m_measured.size = metric->Measure(fontPath, fontSize, text);
        // Sharing ownership keeps this metric alive, so a later one cannot reuse its address and
        // pass for it.
        m_measured.metric = metric;
        m_measured.fontSize = fontSize;
        m_measured.text = text;
        m_measured.fontPath = fontPath;
    }
    return m_measured.size;
}

} // namespace engine

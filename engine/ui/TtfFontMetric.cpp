#include "engine/ui/TtfFontMetric.h"

#include "engine/text/FontLibrary.h"

#include <algorithm>

namespace engine {

glm::vec2 TtfFontMetric::Measure(const FontChain& chain, int fontSize, std::string_view text) const {
    FontLibrary& fonts = FontLibrary::Shared();
    float widest = 0;
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        glm::ivec2 size{0, 0};
        if (!fonts.MeasureLine(chain, fontSize, line, size)) return {0, 0};
        widest = std::max(widest, static_cast<float>(size.x));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const int lineHeight = fonts.LineHeight(chain, fontSize);
    const int lineSkip = fonts.LineSkip(chain, fontSize);
    return {widest, static_cast<float>(lineHeight + lineSkip * (lines - 1))};
}

} // namespace engine

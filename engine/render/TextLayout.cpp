#include "engine/render/TextLayout.h"

#include "engine/text/FontLibrary.h"
#include "engine/ui/TextAnchor.h"

#include <cmath>
#include <string_view>

namespace engine {

std::vector<TextLine> LayOutText(const DrawText& text) {
    FontLibrary& fonts = FontLibrary::Shared();
    std::vector<std::string_view> lines;
    std::string_view all = text.text;
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find('\n', start);
        lines.push_back(
            all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const int lineSkip = fonts.LineSkip(text.fonts, text.pixelSize);
    const int lineHeight = fonts.LineHeight(text.fonts, text.pixelSize);
    const float blockHeight = static_cast<float>(lineHeight + lineSkip * static_cast<int>(lines.size() - 1));
    float top = text.topLeft.y + (text.size.y - blockHeight) * VerticalFraction(text.alignment);

    std::vector<TextLine> laidOut;
    laidOut.reserve(lines.size());
    for (std::string_view line : lines) {
        Texture glyphs = fonts.RenderLine(text.fonts, text.pixelSize, line);
        const float left = text.topLeft.x + (text.size.x - static_cast<float>(glyphs.width)) *
                                                HorizontalFraction(text.alignment);
        glm::ivec2 at{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top))};
        if (!glyphs.empty()) {
            TextLine laid{std::move(glyphs), at, {}, {}};
            if (text.outlinePixels > 0) {
                laid.outline = fonts.RenderLine(text.fonts, text.pixelSize, line, text.outlinePixels);
                laid.outlineTopLeft = at - glm::ivec2(text.outlinePixels);
            }
            laidOut.push_back(std::move(laid));
        }
        top += static_cast<float>(lineSkip);
    }
    return laidOut;
}

} // namespace engine

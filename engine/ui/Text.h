#pragma once

#include "engine/text/FontChain.h"
#include "engine/ui/FontMetric.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextAnchor.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A text element on a canvas. Its preferred size is the size of its text in its font at
// `fontSize` (canvas units, one per font pixel), one line per '\n', never wrapped. Drawn with
// the same font through SDL2_ttf.
class Text : public Graphic, public LayoutElement {
public:
    Text() { color = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // A TrueType file or a registered font's name; empty for the default font (Andika).
    std::string fontPath;
    // Fonts for the glyphs `fontPath` lacks, tried in order after it ("" is the default font).
    // None: every glyph from `fontPath`, as a lone font.
    std::vector<std::string> fallbackFonts;
    // The script the text is shaped as (ISO 15924, "Arab"; empty as a lone font always was) and
    // the direction its runs of different fonts and its glyphs follow.
    std::string script;
    TextDirection direction = TextDirection::LeftToRight;
    // A band of `outlineColor` this wide (canvas units, scaled with the text like `fontSize`)
    // drawn round every glyph under the text itself; none at 0.
    float outlineWidth = 0;
    glm::vec4 outlineColor{0, 0, 0, 1};

    // The metric used for this element: its own if one was set, else the process-wide default.
    // `fontPath` and then `fallbackFonts`, shaped by `script` and `direction`.
    FontChain fontChain() const;

    std::shared_ptr<const FontMetric> fontMetric() const {
        return m_metric ? m_metric : FontMetric::Default();
    }
    void SetFontMetric(std::shared_ptr<const FontMetric> metric) { m_metric = std::move(metric); }

    // The text's size in its fonts, measured again only when text, size, fonts or metric change.
    glm::vec2 preferredSize() const;
    float preferredWidth() const override { return preferredSize().x; }
    float preferredHeight() const override { return preferredSize().y; }

private:
    std::shared_ptr<const FontMetric> m_metric;
    struct Measured {
        std::string text;
        int fontSize = 0;
        FontChain fonts;
        std::shared_ptr<const FontMetric> metric;
        glm::vec2 size{0, 0};
    };
    mutable Measured m_measured;
};

} // namespace engine

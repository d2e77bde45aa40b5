#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

enum class TextDirection { LeftToRight, RightToLeft };

// "ltr" or "rtl" (any case); none for anything else.
inline std::optional<TextDirection> ParseTextDirection(std::string_view name) {
    const auto is = [&](std::string_view word) {
        if (name.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((name[i] | 0x20) != word[i]) return false;
        return true;
    };
    if (is("ltr")) return TextDirection::LeftToRight;
    if (is("rtl")) return TextDirection::RightToLeft;
    return std::nullopt;
}

// The fonts a text is drawn with and how it is shaped. Each glyph comes from the first font of
// the chain that has it; a combining mark or a joiner stays with the letter it follows. Fonts are
// file paths or names registered with the font library; "" (and an empty chain) is the default
// font. A font that cannot be opened is left out of the chain.
struct FontChain {
    std::vector<std::string> fonts;
    // ISO 15924 ("Arab", "Deva", "Latn"); empty shapes as a lone font always has.
    std::string script;
    // The order of the runs of different fonts and of the glyphs the script's shaping places.
    TextDirection direction = TextDirection::LeftToRight;

    // The chain of one font, shaped as before.
    static FontChain Of(std::string_view font) { return FontChain{{std::string(font)}, {}, {}}; }

    bool operator==(const FontChain&) const = default;
    // For maps keyed by what is drawn (the browser's standard library has no <=> for vectors).
    bool operator<(const FontChain& other) const {
        return std::tie(fonts, script, direction) < std::tie(other.fonts, other.script, other.direction);
    }
};

} // namespace engine

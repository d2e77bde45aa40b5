#include "engine/assets/SvgGradientUnits.h"

#include "engine/assets/SvgTag.h"
#include "engine/core/NumberText.h"

#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The coordinates nanosvg reads from a gradient's own attributes.
constexpr std::array<std::string_view, 9> kCoordinates{"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"};

bool IsCoordinate(std::string_view name) {
    for (std::string_view coordinate : kCoordinates)
        if (name == coordinate) return true;
    return false;
}

// The number at the start of a value as nanosvg cuts it ([sign] digits [. digits] [e [sign]
// digits], an "e" before "m" or "x" being a unit), when it has a digit and what follows is no unit
// nanosvg knows: a number in user units. Its value as nanosvg's float, or none.
std::optional<float> PlainNumber(std::string_view value) {
    std::size_t at = 0;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    bool digits = false;
    while (at < value.size() && IsDigit(value[at])) {
        ++at;
        digits = true;
    }
    if (at < value.size() && value[at] == '.') {
        ++at;
        while (at < value.size() && IsDigit(value[at])) {
            ++at;
            digits = true;
        }
    }
    if (!digits) return std::nullopt;
    std::size_t mantissa = at;
    if (at < value.size() && (value[at] == 'e' || value[at] == 'E') &&
        (at + 1 >= value.size() || (value[at + 1] != 'm' && value[at + 1] != 'x'))) {
        ++at;
        if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
        const std::size_t exponent = at;
        while (at < value.size() && IsDigit(value[at]))
            ++at;
        // A dangling exponent is cut with the number and read as the mantissa alone.
        if (at > exponent) mantissa = at;
    }
    const std::string_view unit = value.substr(at);
    for (std::string_view known : {"px", "pt", "pc", "mm", "cm", "in", "%", "em", "ex"})
        if (unit.substr(0, known.size()) == known) return std::nullopt;
    std::string number(value.substr(value[0] == '+' ? 1 : 0, mantissa - (value[0] == '+' ? 1 : 0)));
    if (number.empty()) return std::nullopt;
    // from_chars wants a digit before the point and one after it.
    const std::size_t first = number[0] == '-' ? 1 : 0;
    if (number[first] == '.') number.insert(first, "0");
    if (const auto point = number.find('.');
        point != std::string::npos && (point + 1 == number.size() || !IsDigit(number[point + 1])))
        number.insert(point + 1, "0");
    const std::optional<double> read = ReadNumber(number);
    if (!read || !std::isfinite(static_cast<float>(*read))) return std::nullopt;
    return static_cast<float>(*read);
}

struct Replacement {
    std::size_t at = 0;     // where the value starts in the text
    std::size_t length = 0; // how long it is
    std::string text;
};

// One tag's text, from after its "<" to before its ">"; `offset` is where it starts in the whole
// text. The values to replace when it opens a gradient in box units.
void GradientTag(std::string_view text, std::size_t offset, std::vector<Replacement>& out) {
    const std::optional<SvgTag> tag = SvgTag::Read(text);
    if (!tag || tag->closing || (tag->name != "linearGradient" && tag->name != "radialGradient")) return;
    bool inBox = true; // nanosvg's default, and what it takes for any units but these two
    std::vector<Replacement> found;
    // nanosvg keeps this many attributes of a tag and drops the rest.
    constexpr std::size_t kMostAttributes = (256 - 3 + 1) / 2;
    for (std::size_t i = 0; i < tag->attributes.size() && i < kMostAttributes; ++i) {
        const SvgTag::Attribute& attribute = tag->attributes[i];
        if (attribute.name == "gradientUnits") {
            inBox = attribute.value == "objectBoundingBox";
        } else if (IsCoordinate(attribute.name)) {
            if (const auto number = PlainNumber(attribute.value))
                found.push_back({offset + attribute.valueAt, attribute.value.size(),
                                 ShortestText(*number * 100.0f) + "%"});
        }
    }
    if (inBox) out.insert(out.end(), found.begin(), found.end());
}

} // namespace

std::optional<std::string> SvgGradientUnits::AsPercentages(std::string_view svg) {
    std::vector<Replacement> replacements;
    SvgTag::ForEach(svg, [&replacements](std::string_view tag, std::size_t offset) {
        GradientTag(tag, offset, replacements);
    });
    if (replacements.empty()) return std::nullopt;
    std::string text;
    text.reserve(svg.size() + replacements.size() * 4);
    std::size_t copied = 0;
    for (const Replacement& replacement : replacements) {
        text.append(svg.substr(copied, replacement.at - copied));
        text += replacement.text;
        copied = replacement.at + replacement.length;
    }
    text.append(svg.substr(copied));
    return text;
}

} // namespace engine

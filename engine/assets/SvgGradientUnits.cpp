#include "engine/assets/SvgGradientUnits.h"

#include "engine/core/NumberText.h"

#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

// One tag's text, from after its "<" to before its ">", read as nanosvg reads it; `offset` is
// where it starts in the whole text. The values to replace when it opens a gradient in box units.
void GradientTag(std::string_view tag, std::size_t offset, std::vector<Replacement>& out) {
    std::size_t at = 0;
    while (at < tag.size() && IsSpace(tag[at]))
        ++at;
    if (at >= tag.size() || tag[at] == '/' || tag[at] == '?' || tag[at] == '!') return;
    const std::size_t nameStart = at;
    while (at < tag.size() && !IsSpace(tag[at]))
        ++at;
    const std::string_view name = tag.substr(nameStart, at - nameStart);
    if (name != "linearGradient" && name != "radialGradient") return;
    if (at < tag.size()) ++at;

    bool inBox = true; // nanosvg's default, and what it takes for any units but these two
    std::vector<Replacement> found;
    // nanosvg keeps this many attributes of a tag and drops the rest.
    constexpr int kMostAttributes = (256 - 3 + 1) / 2;
    for (int count = 0; count < kMostAttributes && at < tag.size(); ++count) {
        while (at < tag.size() && IsSpace(tag[at]))
            ++at;
        if (at >= tag.size() || tag[at] == '/') break;
        const std::size_t attributeStart = at;
        while (at < tag.size() && !IsSpace(tag[at]) && tag[at] != '=')
            ++at;
        const std::string_view attribute = tag.substr(attributeStart, at - attributeStart);
        if (at < tag.size()) ++at;
        while (at < tag.size() && tag[at] != '"' && tag[at] != '\'')
            ++at;
        if (at >= tag.size()) break;
        const char quote = tag[at++];
        const std::size_t valueStart = at;
        while (at < tag.size() && tag[at] != quote)
            ++at;
        const std::string_view value = tag.substr(valueStart, at - valueStart);
        if (at < tag.size()) ++at;
        if (attribute == "gradientUnits") {
            inBox = value == "objectBoundingBox";
        } else if (IsCoordinate(attribute)) {
            if (const auto number = PlainNumber(value))
                found.push_back({offset + valueStart, value.size(), ShortestText(*number * 100.0f) + "%"});
        }
    }
    if (inBox) out.insert(out.end(), found.begin(), found.end());
}

} // namespace

std::optional<std::string> SvgGradientUnits::AsPercentages(std::string_view svg) {
    std::vector<Replacement> replacements;
    // nanosvg's XML reading: a tag runs from "<" to the next ">", whatever quotes it holds.
    std::size_t mark = 0;
    bool inTag = false;
    for (std::size_t at = 0; at < svg.size(); ++at) {
        if (!inTag && svg[at] == '<') {
            inTag = true;
            mark = at + 1;
        } else if (inTag && svg[at] == '>') {
            inTag = false;
            GradientTag(svg.substr(mark, at - mark), mark, replacements);
        }
    }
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

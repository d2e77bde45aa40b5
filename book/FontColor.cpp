#include "book/FontColor.h"

#include <cmath>
#include <cstdio>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

engine::Result<glm::vec4> FontColor::Parse(std::string_view text) {
    const auto refuse = [] {
        return engine::Failure{
            "a colour is \"#RRGGBB\" or \"#RRGGBBAA\" in hexadecimal digits (\"#FFFFFF\" is "
            "white, \"#1D2B53\" a dark blue)"};
    };
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') return refuse();
    glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t channel = 0; 1 + 2 * channel < text.size(); ++channel) {
        const int high = HexDigit(text[1 + 2 * channel]), low = HexDigit(text[2 + 2 * channel]);
        if (high < 0 || low < 0) return refuse();
        colour[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return colour;
}

std::string FontColor::Hex(glm::vec4 colour) {
    const auto byte = [](float value) {
        return static_cast<unsigned>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
    };
    char text[10];
    if (byte(colour.a) == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(colour.r), byte(colour.g), byte(colour.b));
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(colour.r), byte(colour.g), byte(colour.b),
                      byte(colour.a));
    return text;
}

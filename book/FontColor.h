#pragma once

#include "engine/core/Result.h"

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

// The colour of a book's words as its description writes it (`fontColor`, of the book or of one
// page): "#RRGGBB", or "#RRGGBBAA" with an opacity, in hexadecimal digits of either case.
class FontColor {
public:
    // Words with no fontColor anywhere are black.
    static constexpr glm::vec4 kDefault{0.0f, 0.0f, 0.0f, 1.0f};

    FontColor() = delete;

    // The colour in 0..1, or why the text is none.
    static engine::Result<glm::vec4> Parse(std::string_view text);
    // "#RRGGBB" in capitals, with "AA" after it when the colour is not opaque.
    static std::string Hex(glm::vec4 colour);
};

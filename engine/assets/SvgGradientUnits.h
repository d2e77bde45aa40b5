#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// nanosvg (inside SDL_image) takes a plain number among a gradient's coordinates for user units
// (pixels) even when the gradient is laid over its shape's box, where a plain number is a fraction
// of the box: gradientUnits="objectBoundingBox", the default. So y2="1" ends a gradient one pixel
// below the picture's top, and the rest of the shape comes out in the last colour. Percentages it
// does take as shares of the box, and a fraction is the same share as a percentage, so the
// numbers are written as percentages before nanosvg reads the text.
class SvgGradientUnits {
public:
    // The text with each plain number among x1, y1, x2, y2, cx, cy, r, fx and fy of every
    // gradient in box units written as the percentage it means ("1" as "100%"), read as nanosvg
    // reads tags and numbers; none when there is no such number.
    static std::optional<std::string> AsPercentages(std::string_view svg);
};

} // namespace engine

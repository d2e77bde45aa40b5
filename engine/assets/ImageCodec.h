#pragma once

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

// PNG and SVG bytes to RGBA pixels and back: PNG through libpng (PngCodec), SVG through SDL2_image
// (a gradient's fractions of its shape's box written as percentages first, SvgGradientUnits).
class ImageCodec {
public:
    // Decodes PNG (or SVG when `svg` is true, rasterised at its own size). A failure holds the
    // reason only: the caller writes the log line, it knows where the bytes came from.
    //
    // A picture larger than `largest` (the largest it can be drawn at: the screen), when given, is
    // kept scaled down to fit it, in its proportions, with a linear filter (Texture::ScaledDown);
    // its outline is traced from its own pixels first. Its size stays its own.
    static Result<Texture> Decode(std::string name, const std::vector<std::uint8_t>& bytes, bool svg,
                                  glm::ivec2 largest = {0, 0});
    // The size a picture of `size` is kept at under that rule.
    static glm::ivec2 KeptSize(glm::ivec2 size, glm::ivec2 largest);
    // PNG bytes of the texture, or why it cannot be encoded.
    static Result<std::vector<std::uint8_t>> EncodePng(const Texture& texture);
};

} // namespace engine

#pragma once

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PNG and SVG bytes to RGBA pixels and back: PNG through libpng (PngCodec), SVG through SDL2_image
// (a gradient's fractions of its shape's box written as percentages first, SvgGradientUnits).
class ImageCodec {
public:
    // Decodes PNG (or SVG when `svg` is true, rasterised at its own size). A failure holds the
    // reason only: the caller writes the log line, it knows where the bytes came from.
    static Result<Texture> Decode(std::string name, const std::vector<std::uint8_t>& bytes, bool svg);
    // PNG bytes of the texture, or why it cannot be encoded.
    static Result<std::vector<std::uint8_t>> EncodePng(const Texture& texture);
};

} // namespace engine

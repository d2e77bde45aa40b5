#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// PNG and SVG bytes to RGBA pixels and back, through SDL2_image.
class ImageCodec {
public:
    // Decodes PNG (or SVG when `svg` is true, rasterised at its own size). Null on bad data; the
    // reason goes to `error` (the caller writes the log line, it knows where the bytes came from).
    static std::shared_ptr<Texture> Decode(std::string name, const std::vector<std::uint8_t>& bytes, bool svg,
                                           std::string* error = nullptr);
    // PNG bytes of the texture; empty on failure.
    static std::vector<std::uint8_t> EncodePng(const Texture& texture);
};

} // namespace engine

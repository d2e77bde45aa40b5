#pragma once

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// PNG through libpng, tuned for how the reader uses pictures: decoded once per page on a tablet,
// encoded once by the packer. Written with the filters that cost least to undo (none, sub, up),
// and read without the zlib checksum, whose check libpng's own CRCs make redundant.
class PngCodec {
public:
    // Width and height from the header, before anything is decoded; none for bytes that are no PNG.
    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    static std::optional<Size> HeaderSize(const std::vector<std::uint8_t>& bytes);
    // Any PNG, as 8-bit RGBA. The size is checked by the caller (HeaderSize) first.
    static Result<Texture> Decode(std::string name, const std::vector<std::uint8_t>& bytes);
    // How hard zlib works: a bundle's pictures are packed once and read often, a screenshot is
    // written once and read rarely.
    enum class Compression { Small, Fast };
    static Result<std::vector<std::uint8_t>> Encode(const Texture& texture,
                                                    Compression compression = Compression::Small);
};

} // namespace engine

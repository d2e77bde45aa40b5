#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Decoded RGBA8 pixels, row 0 being the top row of the image. Shared by the sprites cut from it.
//
// `width` and `height` are the picture's own size, in which sprites and every reader count. A
// picture larger than it can ever be drawn is kept scaled down (ScaledDown): its pixels are then
// `pixelWidth` x `pixelHeight`, and a pixel of the picture reads the stored pixel under it.
class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name(std::move(name)), width(width), height(height), pixelWidth(width), pixelHeight(height),
          pixels(std::move(rgba)) {
        pixels.resize(width > 0 && height > 0
                          ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
                          : 0);
    }
    // A picture of `size` kept as `pixels`, which are `stored` (smaller) in size.
    static Texture ScaledDown(std::string name, glm::ivec2 size, glm::ivec2 stored,
                              std::vector<std::uint8_t> rgba) {
        Texture texture(std::move(name), stored.x, stored.y, std::move(rgba));
        texture.width = size.x;
        texture.height = size.y;
        return texture;
    }

    std::string name;
    int width = 0;
    int height = 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<std::uint8_t> pixels; // pixelWidth * pixelHeight * 4 bytes, R G B A
    // A scaled-down picture's outline, traced from its own pixels before they were scaled:
    // closed paths in its pixels, (0, 0) at the bottom left (SpriteOutline).
    std::shared_ptr<const std::vector<std::vector<glm::vec2>>> outline;

    bool empty() const { return width <= 0 || height <= 0; }
    bool scaled() const { return pixelWidth != width || pixelHeight != height; }

    // The stored pixel under pixel (x, y) of the picture; false outside it.
    bool StoredAt(int x, int y, int& storedX, int& storedY) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        storedX = scaled() ? static_cast<int>(static_cast<std::int64_t>(x) * pixelWidth / width) : x;
        storedY = scaled() ? static_cast<int>(static_cast<std::int64_t>(y) * pixelHeight / height) : y;
        return true;
    }
    const std::uint8_t* StoredPixel(int storedX, int storedY) const {
        return &pixels[(static_cast<std::size_t>(storedY) * static_cast<std::size_t>(pixelWidth) +
                        static_cast<std::size_t>(storedX)) *
                       4];
    }

    // The colour at a pixel in 0..1; transparent black outside the image.
    glm::vec4 Pixel(int x, int y) const {
        int sx = 0, sy = 0;
        if (!StoredAt(x, y, sx, sy)) return {0, 0, 0, 0};
        const std::uint8_t* p = StoredPixel(sx, sy);
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    float Alpha(int x, int y) const { return Pixel(x, y).a; }
};

} // namespace engine

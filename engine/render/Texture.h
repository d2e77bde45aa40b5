#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Decoded RGBA8 pixels, row 0 being the top row of the image. Shared by the sprites cut from it.
class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {
        pixels.resize(width > 0 && height > 0
                          ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
                          : 0);
    }

    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes, R G B A

    bool empty() const { return width <= 0 || height <= 0; }

    // The colour at a pixel in 0..1; transparent black outside the image.
    glm::vec4 Pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(x)) *
                                        4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    float Alpha(int x, int y) const { return Pixel(x, y).a; }
};

} // namespace engine

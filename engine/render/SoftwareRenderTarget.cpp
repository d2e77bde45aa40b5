#include "engine/render/SoftwareRenderTarget.h"

#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

namespace {

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::lround(glm::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void SoftwareRenderTarget::Begin(glm::ivec2 size, glm::vec4 clearColor) {
    m_image = Texture("frame", std::max(0, size.x), std::max(0, size.y), {});
    const std::uint8_t clear[4] = {ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b),
                                   ToByte(clearColor.a)};
    for (std::size_t i = 0; i < m_image.pixels.size(); ++i)
        m_image.pixels[i] = clear[i % 4];
}

void SoftwareRenderTarget::Blend(int x, int y, glm::vec4 color) {
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height || color.a <= 0) return;
    std::uint8_t* p = &m_image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width) +
                                       static_cast<std::size_t>(x)) *
                                      4];
    const glm::vec4 under = glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    const float a = glm::clamp(color.a, 0.0f, 1.0f);
    const float outAlpha = a + under.a * (1 - a);
    const glm::vec3 rgb = outAlpha > 0
                              ? (glm::vec3(color) * a + glm::vec3(under) * under.a * (1 - a)) / outAlpha
                              : glm::vec3(0);
    p[0] = ToByte(rgb.r);
    p[1] = ToByte(rgb.g);
    p[2] = ToByte(rgb.b);
    p[3] = ToByte(outAlpha);
}

void SoftwareRenderTarget::Draw(const DrawQuad& quad) {
    const glm::vec2 origin = quad.corners[0];
    const glm::vec2 ex = quad.corners[1] - origin; // along the source's rows
    const glm::vec2 ey = quad.corners[3] - origin; // down the source's columns
    const float det = ex.x * ey.y - ey.x * ex.y;
    if (std::abs(det) < 1e-6f) return;
    const bool textured =
        quad.texture && !quad.texture->empty() && quad.source.width > 0 && quad.source.height > 0;

    glm::vec2 low = origin, high = origin;
    for (const glm::vec2& c : quad.corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y)));
    const int x1 = std::min(m_image.width, static_cast<int>(std::ceil(high.x)));
    const int y1 = std::min(m_image.height, static_cast<int>(std::ceil(high.y)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 d =
                glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - origin;
            const float u = (d.x * ey.y - ey.x * d.y) / det;
            const float v = (ex.x * d.y - d.x * ex.y) / det;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            glm::vec4 color = quad.color;
            if (textured) {
                const int tx =
                    quad.source.x + std::min(quad.source.width - 1,
                                             static_cast<int>(u * static_cast<float>(quad.source.width)));
                const int ty =
                    quad.source.y + std::min(quad.source.height - 1,
                                             static_cast<int>(v * static_cast<float>(quad.source.height)));
                color *= quad.texture->Pixel(tx, ty);
            }
            Blend(x, y, color);
        }
}

void SoftwareRenderTarget::Draw(const DrawText& text) {
    for (const TextLine& line : LayOutText(text))
        for (int y = 0; y < line.glyphs.height; ++y)
            for (int x = 0; x < line.glyphs.width; ++x) {
                const float coverage = line.glyphs.Alpha(x, y);
                if (coverage > 0)
                    Blend(line.topLeft.x + x, line.topLeft.y + y,
                          glm::vec4(glm::vec3(text.color), text.color.a * coverage));
            }
}

} // namespace engine

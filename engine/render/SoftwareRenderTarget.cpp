#include "engine/render/SoftwareRenderTarget.h"

#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

namespace {

std::uint8_t ToByte(float value) {
    // Rounded half up; only positive values reach the cast.
    return static_cast<std::uint8_t>(glm::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

void SoftwareRenderTarget::Begin(glm::ivec2 size, glm::vec4 clearColor) {
    // Replaces the previous frame. Negative sizes count as zero.
    m_image = Texture("frame", std::max(0, size.x), std::max(0, size.y), {});
    const std::uint8_t clear[4] = {ToByte(clearColor.r), ToByte(clearColor.g), ToByte(clearColor.b),
                                   ToByte(clearColor.a)};
    std::uint8_t* p = m_image.pixels.data();
    for (std::size_t i = 0; i < m_image.pixels.size(); i += 4)
        std::copy(clear, clear + 4, p + i);
}

// Source-over blending of one pixel. Text relies on the bounds check here, because glyphs may hang
// over the edge of the frame.
void SoftwareRenderTarget::Blend(int x, int y, glm::vec4 color) {
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height || color.a <= 0) return;
    std::uint8_t* p = &m_image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width) +
                                       static_cast<std::size_t>(x)) *
                                      4];
    // Opaque over anything is itself: most of a page's pixels.
    if (color.a >= 1) {
        p[0] = ToByte(color.r);
        p[1] = ToByte(color.g);
        p[2] = ToByte(color.b);
        p[3] = 255;
        return;
    }
    const glm::vec4 under = glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    const float a = color.a;
    // Half-transparent red over opaque blue gives alpha 0.5 + 1 * 0.5 = 1 and colour (0.5, 0,
    // 0.5), stored as 128, 0, 128, 255. Dividing by outAlpha undoes the weighting, so the same red
    // over a fully transparent pixel stays pure red with alpha 0.5.
    const float outAlpha = a + under.a * (1 - a);
    const glm::vec3 rgb = outAlpha > 0
                              ? (glm::vec3(color) * a + glm::vec3(under) * under.a * (1 - a)) / outAlpha
                              : glm::vec3(0);
    p[0] = ToByte(rgb.r);
    p[1] = ToByte(rgb.g);
    p[2] = ToByte(rgb.b);
    p[3] = ToByte(outAlpha);
}

// Corners 0, 1 and 3 define the mapping, so the quad is taken as a parallelogram; corner 2 only
// widens the bounding box.
void SoftwareRenderTarget::Draw(const DrawQuad& quad) {
    const glm::vec2 origin = quad.corners[0];
    const glm::vec2 ex = quad.corners[1] - origin; // along the source's rows
    const glm::vec2 ey = quad.corners[3] - origin; // down the source's columns
    // Signed area of the parallelogram. A mirrored quad makes it negative, which still works
    // because u and v are divided by it; near zero there is no inverse and nothing to fill.
    const float det = ex.x * ey.y - ey.x * ex.y;
    if (std::abs(det) < 1e-6f) return;
    const bool textured =
        quad.texture && !quad.texture->empty() && quad.source.width > 0 && quad.source.height > 0;

    glm::vec2 low = origin, high = origin;
    for (const glm::vec2& c : quad.corners) {
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    // The bounding box cut to the image, with x1 and y1 exclusive. The direct copy into the row
    // below depends on this, as it has no bounds check of its own.
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y)));
    const int x1 = std::min(m_image.width, static_cast<int>(std::ceil(high.x)));
    const int y1 = std::min(m_image.height, static_cast<int>(std::ceil(high.y)));
    // u and v are affine in x along a row: u = uRow + x * du. The pixels of a row inside the quad
    // are found from that, a little widened, and only they are tested exactly.
    const float du = ey.y / det, dv = -ex.y / det;
    const float invDet = 1.0f / det;
    const bool untinted = quad.color == glm::vec4(1, 1, 1, 1);
    const std::size_t rowBytes = static_cast<std::size_t>(m_image.width) * 4;
    auto solve = [x0](float start, float step, int& from, int& to) {
        // Where 0 <= start + step * (x - x0) < 1, start being the value at x0.
        if (std::abs(step) < 1e-12f) {
            // The value hardly changes along the row, so the row is wholly in or wholly out; an
            // empty range marks it as out.
            if (start < 0 || start >= 1) to = from;
            return;
        }
        // Offsets from x0 at which the value reaches 0 and 1, swapped when it falls along the row.
        // With x0 0, start -0.5 and step 0.25 they are 2 and 6, so pixels 1 to 6 get tested and 2
        // to 5 pass.
        float a = (0 - start) / step, b = (1 - start) / step;
        if (a > b) std::swap(a, b);
        from = std::max(from, x0 + static_cast<int>(std::floor(a)) - 1);
        to = std::min(to, x0 + static_cast<int>(std::ceil(b)) + 1);
    };
    for (int y = y0; y < y1; ++y) {
        const glm::vec2 rowStart =
            glm::vec2(static_cast<float>(x0) + 0.5f, static_cast<float>(y) + 0.5f) - origin;
        int from = x0, to = x1;
        // Each call can only narrow the range, so what remains satisfies both u and v.
        solve((rowStart.x * ey.y - ey.x * rowStart.y) / det, du, from, to);
        solve((ex.x * rowStart.y - rowStart.x * ex.y) / det, dv, from, to);
        std::uint8_t* row = m_image.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = std::max(from, x0); x < std::min(to, x1); ++x) {
            const glm::vec2 d =
                glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - origin;
            const float u = (d.x * ey.y - ey.x * d.y) * invDet;
            const float v = (ex.x * d.y - d.x * ex.y) * invDet;
            // Half-open, so quads laid side by side do not both claim a pixel centre on their
            // common edge.
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            if (!textured) {
                Blend(x, y, quad.color);
                continue;
            }
            // Nearest texel: u 0.6 in a source 4 wide gives 2.4, hence column 2. The min guards
            // against the product rounding up to the width itself.
            const int tx =
                quad.source.x +
                std::min(quad.source.width - 1, static_cast<int>(u * static_cast<float>(quad.source.width)));
            const int ty =
                quad.source.y + std::min(quad.source.height - 1,
                                         static_cast<int>(v * static_cast<float>(quad.source.height)));
            if (tx < 0 || ty < 0 || tx >= quad.texture->width || ty >= quad.texture->height) continue;
            const std::uint8_t* texel =
                &quad.texture
                     ->pixels[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(quad.texture->width) +
                               static_cast<std::size_t>(tx)) *
                              4];
            // An opaque texel of an untinted picture is simply copied: most of a page.
            if (untinted && texel[3] == 255) {
                std::copy(texel, texel + 4, row + static_cast<std::size_t>(x) * 4);
                continue;
            }
            // The tint scales alpha as well as colour, so a tint alpha of 0.5 halves the texel's
            // own.
            Blend(x, y, quad.color * glm::vec4(texel[0], texel[1], texel[2], texel[3]) / 255.0f);
        }
    }
}

void SoftwareRenderTarget::Draw(const DrawText& text) {
    const auto tint = [this](const Texture& glyphs, glm::ivec2 topLeft, glm::vec4 color) {
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                const float coverage = glyphs.Alpha(x, y);
                if (coverage > 0)
                    Blend(topLeft.x + x, topLeft.y + y, glm::vec4(glm::vec3(color), color.a * coverage));
            }
    };
    for (const TextLine& line : LayOutText(text)) {
        tint(line.outline, line.outlineTopLeft, text.outlineColor);
        tint(line.glyphs, line.topLeft, text.color);
    }
}

} // namespace engine

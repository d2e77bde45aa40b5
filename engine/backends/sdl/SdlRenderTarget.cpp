#include "engine/backends/sdl/SdlRenderTarget.h"

#include "engine/log/Log.h"
#include "engine/render/TextLayout.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

Uint8 ToByte(float value) {
    // Clamping first keeps an out-of-range colour from wrapping in the byte; 0.5 gives
    // lround(127.5) = 128.
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToColor(glm::vec4 c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

} // namespace

SdlPtr<SDL_Texture> SdlRenderTarget::UploadPixels(const Texture& pixels) {
    SdlPtr<SDL_Texture> texture(SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32,
                                                  SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height));
    if (!texture) return nullptr;
    // The last argument is the length of a row in bytes, so rows must be tightly packed RGBA: a
    // width of 100 gives 400.
    SDL_UpdateTexture(texture.get(), nullptr, pixels.pixels.data(), pixels.width * 4);
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

// The cache keeps ownership of the returned texture. On failure nothing is stored, so the next
// draw of the same picture tries again.
SDL_Texture* SdlRenderTarget::Upload(const std::shared_ptr<const Texture>& texture) {
    auto it = m_textures.find(texture.get());
    if (it != m_textures.end()) {
        // The same address may belong to a new texture once the old one is gone.
        if (it->second.source.lock() == texture) {
            it->second.lastUsedFrame = m_frame;
            return it->second.texture.get();
        }
        // The byte count lives in the entry, so it is taken off the total before the entry is
        // erased.
        m_uploadedBytes -= it->second.bytes;
        m_textures.erase(it);
    }
    SdlPtr<SDL_Texture> uploaded = UploadPixels(*texture);
    if (!uploaded) return nullptr;
    SDL_Texture* drawn = uploaded.get();
    const std::size_t bytes = texture->pixels.size();
    // The source is held weakly, so caching does not keep a picture alive and DropUnused can tell
    // when it is gone.
    m_textures[texture.get()] = {texture, std::move(uploaded), bytes, m_frame};
    m_uploadedBytes += bytes;
    return drawn;
}

void SdlRenderTarget::Begin(glm::ivec2, glm::vec4 clearColor) {
    ++m_frame;
    SDL_Color c = ToColor(clearColor);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    // A null rectangle fills the current viewport, whereas SDL_RenderClear would ignore the
    // viewport and paint the whole target.
    SDL_RenderFillRect(m_renderer, nullptr);
}

void SdlRenderTarget::Draw(const DrawQuad& quad) {
    SDL_Texture* texture = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Without a usable texture or source area the quad is drawn in its plain colour; a failed
    // upload skips it instead, so no solid block appears in place of a picture.
    if (quad.texture && !quad.texture->empty() && quad.source.width > 0 && quad.source.height > 0) {
        texture = Upload(quad.texture);
        if (!texture) return;
        float w = static_cast<float>(quad.texture->width), h = static_cast<float>(quad.texture->height);
        // Source pixels become fractions of the texture: x 64 and width 64 in a 256 pixel wide
        // texture give u from 0.25 to 0.5.
        u0 = static_cast<float>(quad.source.x) / w;
        v0 = static_cast<float>(quad.source.y) / h;
        u1 = static_cast<float>(quad.source.x + quad.source.width) / w;
        v1 = static_cast<float>(quad.source.y + quad.source.height) / h;
    }
    SDL_Color color = ToColor(quad.color);
    // The order has to match that of quad.corners, since corner i takes uv[i].
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = {{quad.corners[i].x, quad.corners[i].y}, color, uv[i]};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, texture, vertices, 4, indices, 6);
}

void SdlRenderTarget::Draw(const DrawText& text) {
    TextKey key{text.text,
                text.fonts,
                text.pixelSize,
                static_cast<int>(text.alignment),
                static_cast<int>(std::lround(text.topLeft.x)),
                static_cast<int>(std::lround(text.topLeft.y)),
                static_cast<int>(std::lround(text.size.x)),
                static_cast<int>(std::lround(text.size.y)),
                text.outlinePixels};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        CachedText cached;
        const auto keep = [this](CachedText::Lines& into, const Texture& pixels, glm::ivec2 at) {
            if (pixels.empty()) return;
            if (SdlPtr<SDL_Texture> texture = UploadPixels(pixels))
                into.emplace_back(std::move(texture),
                                  std::make_tuple(at.x, at.y, pixels.width, pixels.height));
        };
        for (const TextLine& line : LayOutText(text)) {
            keep(cached.lines, line.glyphs, line.topLeft);
            keep(cached.outlines, line.outline, line.outlineTopLeft);
        }
        it = m_texts.emplace(std::move(key), std::move(cached)).first;
    }
    it->second.lastUsedFrame = m_frame;
    const auto draw = [this](CachedText::Lines& lines, glm::vec4 tint) {
        const SDL_Color color = ToColor(tint);
        for (auto& [texture, box] : lines) {
            auto [x, y, w, h] = box;
            SDL_SetTextureColorMod(texture.get(), color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture.get(), color.a);
            SDL_Rect target{x, y, w, h};
            SDL_RenderCopy(m_renderer, texture.get(), nullptr, &target);
        }
    };
    draw(it->second.outlines, text.outlineColor);
    draw(it->second.lines, text.color);
}

void SdlRenderTarget::End() {
    DropUnused();
    KeepWithinBounds();
}

void SdlRenderTarget::DropUnused() {
    // What has not been drawn for a while (a page turned) is let go; a texture that is gone too.
    std::erase_if(m_texts, [this](const auto& entry) {
        // An entry last drawn in frame 10 survives the End of frame 70 and goes in that of frame
        // 71.
        return m_frame - entry.second.lastUsedFrame > kFramesKeptUndrawn;
    });
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.source.expired() || m_frame - it->second.lastUsedFrame > kFramesKeptUndrawn) {
            m_uploadedBytes -= it->second.bytes;
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderTarget::KeepWithinBounds() {
    // The byte bound is 67,108,864: sixteen pictures of 1280 by 800 at 4,096,000 bytes each fit, a
    // seventeenth does not.
    if (m_uploadedBytes <= kMaxUploadedBytes && m_texts.size() <= kMaxTextBoxes) return;
    if (!std::exchange(m_boundReported, true))
        Log::Info("Window drawing: more than {0} MB of pictures or {1} text boxes in use; the least recently "
                  "drawn are let go",
                  static_cast<int>(kMaxUploadedBytes >> 20), static_cast<int>(kMaxTextBoxes));
    // Oldest first, never what this frame drew.
    while (m_uploadedBytes > kMaxUploadedBytes) {
        auto oldest =
            std::min_element(m_textures.begin(), m_textures.end(), [](const auto& a, const auto& b) {
                return a.second.lastUsedFrame < b.second.lastUsedFrame;
            });
        // If even the oldest entry was drawn in this frame, all of them were, so the loop stops
        // and the total may stay above the bound.
        if (oldest == m_textures.end() || oldest->second.lastUsedFrame == m_frame) break;
        m_uploadedBytes -= oldest->second.bytes;
        m_textures.erase(oldest);
    }
    while (m_texts.size() > kMaxTextBoxes) {
        auto oldest = std::min_element(m_texts.begin(), m_texts.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsedFrame < b.second.lastUsedFrame;
        });
        if (oldest->second.lastUsedFrame == m_frame) break;
        m_texts.erase(oldest);
    }
}

} // namespace engine

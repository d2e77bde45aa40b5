#pragma once

#include "engine/backends/SdlHandles.h"
#include "engine/render/RenderTarget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

namespace engine {

// Draws draw lists into an SDL window through SDL's renderer. Texture pixels are uploaded once and
// kept while the texture lives and is drawn; text lines are kept by their text, font and size.
// Both go when they have not been drawn for a while (a page turned, the shelf left), and both
// are bounded: past the bound the least recently drawn go first (one log line the first time).
class SdlRenderTarget final : public RenderTarget {
public:
    // Presented frames an upload or a text line is kept without being drawn.
    static constexpr std::uint64_t kFramesKeptUndrawn = 60;
    // At most this many bytes of uploaded pixels (4 per pixel)...
    static constexpr std::size_t kMaxUploadedBytes = 64u << 20;
    // ...and this many cached text boxes.
    static constexpr std::size_t kMaxTextBoxes = 512;

    explicit SdlRenderTarget(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlRenderTarget() override = default;
    SdlRenderTarget(const SdlRenderTarget&) = delete;
    SdlRenderTarget& operator=(const SdlRenderTarget&) = delete;

    void Begin(glm::ivec2 size, glm::vec4 clearColor) override;
    void Draw(const DrawQuad& quad) override;
    void Draw(const DrawText& text) override;
    void End() override;

private:
    struct CachedTexture {
        std::weak_ptr<const Texture> source;
        SdlPtr<SDL_Texture> texture;
        std::size_t bytes = 0;
        std::uint64_t lastUsedFrame = 0;
    };
    struct CachedText {
        using Lines = std::vector<std::pair<SdlPtr<SDL_Texture>, std::tuple<int, int, int, int>>>;
        Lines lines;    // texture, x, y, w, h
        Lines outlines; // the bands round them, drawn first
        std::uint64_t lastUsedFrame = 0;
    };
    // Text, fonts, size, alignment, box and outline width.
    using TextKey = std::tuple<std::string, FontChain, int, int, int, int, int, int, int>;

    SDL_Texture* Upload(const std::shared_ptr<const Texture>& texture);
    SdlPtr<SDL_Texture> UploadPixels(const Texture& pixels);
    void DropUnused();
    void KeepWithinBounds();

    SDL_Renderer* m_renderer;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
    std::map<TextKey, CachedText> m_texts;
    std::uint64_t m_frame = 0;
    std::size_t m_uploadedBytes = 0;
    bool m_boundReported = false;
};

} // namespace engine

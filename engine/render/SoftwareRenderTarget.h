#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"

#include <utility>

namespace engine {

// Draws into RGBA8 pixels in memory: nearest-texel sampling, alpha blending over what is there,
// text rasterised with SDL2_ttf. Needs no display.
class SoftwareRenderTarget final : public RenderTarget {
public:
    void Begin(glm::ivec2 size, glm::vec4 clearColor) override;
    void Draw(const DrawQuad& quad) override;
    void Draw(const DrawText& text) override;

    const Texture& image() const { return m_image; }
    Texture TakeImage() { return std::move(m_image); }

private:
    void Blend(int x, int y, glm::vec4 color);

    Texture m_image;
};

} // namespace engine

#pragma once

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/FontChain.h"
#include "engine/ui/TextAnchor.h"

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A picture (or a plain colour when there is no texture) mapped onto a parallelogram. Positions
// are output pixels with the origin at the top left, y growing downwards.
struct DrawQuad {
    std::shared_ptr<const Texture> texture;
    // The part of the texture to show, in texture pixels (row 0 at the top).
    SpriteRect source;
    // Where the source's top-left, top-right, bottom-right and bottom-left corners land.
    std::array<glm::vec2, 4> corners{};
    glm::vec4 color{1, 1, 1, 1};

    // The same texture object, placed and tinted the same.
    bool operator==(const DrawQuad&) const = default;
};

// Lines of text placed in an axis-aligned box of output pixels (origin at the top left).
struct DrawText {
    std::string text;
    // The fonts its glyphs come from and how they are shaped.
    FontChain fonts;
    // The font's size in output pixels.
    int pixelSize = 14;
    glm::vec4 color{0, 0, 0, 1};
    glm::vec2 topLeft{0, 0};
    glm::vec2 size{0, 0};
    TextAnchor alignment = TextAnchor::UpperLeft;
    // A band this many output pixels wide round every glyph, drawn under it; none at 0.
    int outlinePixels = 0;
    glm::vec4 outlineColor{0, 0, 0, 1};

    bool operator==(const DrawText&) const = default;
};

using DrawCommand = std::variant<DrawQuad, DrawText>;

// One frame, back to front, in output pixels: what a render target draws. Built from a scene
// once and drawn the same way into an image (headless) or a window.
struct DrawList {
    glm::ivec2 size{0, 0};
    glm::vec4 clearColor{0, 0, 0, 1};
    std::vector<DrawCommand> commands;

    // Equal lists draw the same picture: a window need not show it again.
    bool operator==(const DrawList&) const = default;
};

} // namespace engine

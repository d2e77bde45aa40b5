#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// One line of a text command, drawn in white with anti-aliased alpha, and where its top-left
// corner lands in output pixels. Every render target tints and places text this same way.
struct TextLine {
    Texture glyphs;
    glm::ivec2 topLeft{0, 0};
    // The band round the glyphs when the command has an outline, drawn first; empty without.
    Texture outline;
    glm::ivec2 outlineTopLeft{0, 0};
};

// Splits the text at line breaks and aligns the lines in the command's box.
std::vector<TextLine> LayOutText(const DrawText& text);

} // namespace engine

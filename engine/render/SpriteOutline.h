#pragma once

#include "engine/render/Sprite.h"

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {

// The outline of a sprite's visible pixels, for polygon colliders.
class SpriteOutline {
public:
    // Pixels with alpha above this count as visible.
    static constexpr float kAlphaThreshold = 0.0f;
    // Large sprites are traced on a grid of at most this many cells a side (a cell is visible when
    // any of its pixels is), which keeps outlines small at a cost of under a cell of accuracy.
    static constexpr int kMaxCells = 256;

    // Closed paths in the sprite's local space (world units around the pivot): the boundary
    // between visible and transparent pixels. Holes are paths too; a point is inside by the
    // even-odd rule. Empty for a sprite without pixels or without visible ones.
    static std::vector<std::vector<glm::vec2>> Trace(const Sprite& sprite);

    // The same, traced once per sprite and kept while the sprite lives: every actor made from one
    // template shares its sprite, and tracing a large picture is the dearest part of making one.
    static const std::vector<std::vector<glm::vec2>>& Of(const std::shared_ptr<Sprite>& sprite);
};

} // namespace engine

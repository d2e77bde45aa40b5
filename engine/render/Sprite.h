#pragma once

#include "engine/render/Texture.h"

#include <cmath>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace engine {

// A pixel rectangle within a texture, in texture pixels (y counted from the top row).
struct SpriteRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const SpriteRect&) const = default;
};

// A picture cut from a texture and placed around its pivot. Local space is in world units with
// the origin at the pivot and y pointing up.
class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    SpriteRect rect;
    glm::vec2 pivot{0.5f, 0.5f}; // normalised within the rect, (0, 0) bottom left
    float pixelsPerUnit = 100.0f;

    // A sprite covering the whole texture.
    static std::shared_ptr<Sprite> Create(std::string name, std::shared_ptr<Texture> texture,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = std::move(name);
        if (texture) sprite->rect = {0, 0, texture->width, texture->height};
        sprite->texture = std::move(texture);
        sprite->pivot = pivot;
        sprite->pixelsPerUnit = pixelsPerUnit;
        return sprite;
    }

    // Size in world units.
    glm::vec2 size() const {
        return glm::vec2(static_cast<float>(rect.width), static_cast<float>(rect.height)) / pixelsPerUnit;
    }
    // The local-space rectangle the sprite covers: bottom-left corner and top-right corner.
    glm::vec2 boundsMin() const { return -pivot * size(); }
    glm::vec2 boundsMax() const { return (glm::vec2(1.0f) - pivot) * size(); }

    // The texture pixel (column, row from the top) under a local point; false outside the rect.
    bool PixelAt(glm::vec2 local, int& column, int& row) const {
        if (!texture || rect.width <= 0 || rect.height <= 0) return false;
        float px = local.x * pixelsPerUnit + pivot.x * static_cast<float>(rect.width);
        float pyUp = local.y * pixelsPerUnit + pivot.y * static_cast<float>(rect.height);
        if (px < 0 || pyUp < 0 || px >= static_cast<float>(rect.width) ||
            pyUp >= static_cast<float>(rect.height))
            return false;
        column = rect.x + static_cast<int>(std::floor(px));
        row = rect.y + rect.height - 1 - static_cast<int>(std::floor(pyUp));
        return true;
    }

    // The alpha (0..1) under a local point; 0 outside the sprite.
    float AlphaAt(glm::vec2 local) const {
        int column = 0, row = 0;
        return PixelAt(local, column, row) ? texture->Alpha(column, row) : 0.0f;
    }
};

} // namespace engine

#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

#include <memory>

namespace engine {

// A sprite stretched over its rect on a canvas, tinted by `color`; without a sprite, a plain
// rectangle of that colour. Its preferred size is the sprite's size in pixels.
class Image : public Graphic, public LayoutElement {
public:
    std::shared_ptr<Sprite> sprite;
    // Keeps the sprite's proportions, centred in the rect.
    bool preserveAspect = false;

    float preferredWidth() const override { return sprite ? static_cast<float>(sprite->rect.width) : 0.0f; }
    float preferredHeight() const override { return sprite ? static_cast<float>(sprite->rect.height) : 0.0f; }
};

} // namespace engine

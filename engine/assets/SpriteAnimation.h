#pragma once

#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A frame-by-frame animation: sprites shown one after the other, each for `secondsPerFrame`.
class SpriteAnimation {
public:
    std::string name;
    std::vector<std::shared_ptr<Sprite>> frames;
    float secondsPerFrame = 0.1f;
    // Whether a play that is not one-shot starts over after the last frame.
    bool loop = false;

    std::size_t frameCount() const { return frames.size(); }
    float length() const { return secondsPerFrame * static_cast<float>(frames.size()); }
};

} // namespace engine

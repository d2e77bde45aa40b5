#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scheduling/Coroutine.h"
#include "session/ReadingSession.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Sprite;
class SpriteRenderer;
} // namespace engine

// Flips its object's sprite renderer through `sprites` at a fixed rate, once or in a loop. Each
// frame is shown by its own "AnimateSprite" routine, which starts the next by name.
class PngToAnim : public engine::Component {
public:
    // One list of frames shared by every instance (the session's); nothing in the reader fills it.
    static std::vector<std::shared_ptr<engine::Sprite>>& sprites() {
        return ReadingSession::Current().pngToAnimSprites;
    }

    // Restarts from frame 0; the first frame shows after one wait of `secPerFrame`.
    void PlayAnimation(std::int32_t ID, float secPerFrame, bool isLooping);

    void Awake() override;

    std::int32_t frame() const { return currentframe; }

private:
    engine::Coroutine AnimateSprite(std::int32_t ID);
    void StartAnimateSprite(std::int32_t ID);

    engine::Ref<engine::SpriteRenderer> spr;
    std::int32_t currentframe = 0;
    float SecPerFrame = 0.25f;
    bool isLooping = false;
};

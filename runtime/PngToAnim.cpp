#include "runtime/PngToAnim.h"

#include "engine/log/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace {
constexpr const char* kAnimateSprite = "AnimateSprite";
}

void PngToAnim::Awake() {
    spr = GetComponent<engine::SpriteRenderer>();
    currentframe = 0;
}

void PngToAnim::PlayAnimation(std::int32_t ID, float secPerFrame, bool i_isLooping) {
    isLooping = i_isLooping;
    SecPerFrame = secPerFrame;
    // Without this stop, a chain already running would advance the same currentframe alongside the
    // new one.
    StopCoroutine(kAnimateSprite);
    currentframe = 0;
    StartAnimateSprite(ID);
}

void PngToAnim::StartAnimateSprite(std::int32_t ID) {
    StartCoroutine(kAnimateSprite, AnimateSprite(ID));
}

engine::Coroutine PngToAnim::AnimateSprite(std::int32_t ID) {
    co_await engine::WaitForSeconds{SecPerFrame};
    if (currentframe < 0 || static_cast<std::size_t>(currentframe) >= sprites().size()) {
        engine::Log::Warning("PngToAnim on \"{0}\" has no frame {1} to show", name(), currentframe);
        co_return;
    }
    if (!spr) {
        engine::Log::Warning("PngToAnim on \"{0}\" has no sprite renderer", name());
        co_return;
    }
    spr->sprite = sprites()[static_cast<std::size_t>(currentframe)];
    ++currentframe;
    if (static_cast<std::size_t>(currentframe) >= sprites().size()) {
        if (!isLooping) co_return; // the last frame stays shown
        currentframe = 0;
    }
    // Each frame gets its own routine, so stopping the name ends the chain wherever it is.
    StartAnimateSprite(ID);
}

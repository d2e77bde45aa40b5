/*
 * Steps an object's sprite renderer through the frames of the current animation as game time
 * passes. Initialize supplies the animations that Play searches by name; Play then picks one and
 * leaves the start to PlayCurrent. Update spends the elapsed time on whole frames and requests
 * another engine frame while still playing. Each frame change goes through ShowFrame, which hands
 * the sprite to the renderer.
 */
#include "engine/render/SpriteAnimator.h"

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteAnimator::Initialize(bool playOnStart, std::vector<std::shared_ptr<SpriteAnimation>> animations,
                                std::string_view startAnimation) {
    m_animations = std::move(animations);
    // An unknown start name leaves no current animation, and then nothing plays.
    m_current = FindAnimation(startAnimation);
    m_playing = false;
    m_frame = 0;
    m_frameTime = 0;
    if (playOnStart && m_current) PlayCurrent();
}

std::shared_ptr<SpriteAnimation> SpriteAnimator::FindAnimation(std::string_view animationName) const {
    // Null entries are skipped, and the first of several equal names wins.
    for (const auto& animation : m_animations)
        if (animation && animation->name == animationName) return animation;
    return nullptr;
}

bool SpriteAnimator::Play(std::string_view animationName, Playback playback, Direction direction) {
    auto animation = FindAnimation(animationName);
    if (!animation) return false;
    m_current = std::move(animation);
    return PlayCurrent(playback, direction);
}

bool SpriteAnimator::PlayCurrent(Playback playback, Direction direction) {
    if (!m_current) return false;
    m_oneShot = playback == Playback::OneShot;
    m_backwards = direction == Direction::Backwards;
    m_playing = m_current->frameCount() > 0;
    // The direction must be set before this, since FirstFrame reads it: of 5 frames, playing
    // backwards starts at 4.
    m_frame = FirstFrame();
    m_frameTime = 0;
    ShowFrame();
    if (m_playing) engine().RequestFrame();
    return true;
}

void SpriteAnimator::Restart() {
    // m_playing is left alone, so a finished one-shot shows its first frame again but stays
    // stopped.
    m_frame = FirstFrame();
    m_frameTime = 0;
    ShowFrame();
}

void SpriteAnimator::Stop() {
    m_playing = false;
}

SpriteRenderer* SpriteAnimator::spriteRenderer() const {
    return GetComponent<SpriteRenderer>();
}

int SpriteAnimator::FirstFrame() const {
    if (!m_current || m_current->frameCount() == 0) return 0;
    return m_backwards ? static_cast<int>(m_current->frameCount()) - 1 : 0;
}

void SpriteAnimator::ShowFrame() {
    // Also covers an animation without frames, where m_frame is 0 but there is nothing to show.
    if (!m_current || m_frame < 0 || m_frame >= static_cast<int>(m_current->frameCount())) return;
    if (auto* renderer = spriteRenderer())
        renderer->sprite = m_current->frames[static_cast<std::size_t>(m_frame)];
}

void SpriteAnimator::Update() {
    if (!m_playing || !m_current) return;
    const int count = static_cast<int>(m_current->frameCount());
    const float perFrame = m_current->secondsPerFrame;
    if (count == 0) {
        m_playing = false;
        return;
    }
    m_frameTime += engine().time().deltaTime;
    // A zero frame time would loop forever in one frame: treat it as one frame per update.
    while (m_playing && (perFrame <= 0 ? m_frameTime > 0 : m_frameTime + 1e-6f >= perFrame)) {
        m_frameTime = perFrame <= 0 ? 0 : m_frameTime - perFrame;
        int next = m_frame + (m_backwards ? -1 : 1);
        // With 4 frames, stepping forwards from 3 wraps to 0 and backwards from 0 wraps to 3.
        if (next < 0 || next >= count) {
            if (!m_oneShot && m_current->loop) {
                next = m_backwards ? count - 1 : 0;
            } else {
                m_playing = false; // the last frame stays on screen
                break;
            }
        }
        m_frame = next;
        ShowFrame();
    }
    if (m_playing) engine().RequestFrame();
}

} // namespace engine

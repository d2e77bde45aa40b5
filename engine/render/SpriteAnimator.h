#pragma once

#include "engine/assets/SpriteAnimation.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteRenderer;

// Plays frame-by-frame animations on the sprite renderer of its object. Frames advance with game
// time in Update, so a disabled animator holds its frame.
class SpriteAnimator : public Component {
public:
    enum class Playback {
        AsAnimation, // loops when the animation loops
        OneShot,     // stops on the last frame shown
    };
    enum class Direction { Forwards, Backwards };

    // Sets the animations and the current one. With `playOnStart` the start animation plays
    // (looping as its data says) at once; otherwise nothing is shown or played until asked.
    void Initialize(bool playOnStart, std::vector<std::shared_ptr<SpriteAnimation>> animations,
                    std::string_view startAnimation);

    // Plays the named animation from its first frame (its last when backwards). False when there
    // is no animation of that name (nothing changes then).
    bool Play(std::string_view animationName, Playback playback = Playback::AsAnimation,
              Direction direction = Direction::Forwards);
    // Plays the current animation again from its start.
    bool PlayCurrent(Playback playback = Playback::AsAnimation, Direction direction = Direction::Forwards);
    // Back to the first frame of the current play (shown at once); keeps playing or not.
    void Restart();
    // Holds the frame on screen.
    void Stop();

    bool isPlaying() const { return m_playing; }
    const std::vector<std::shared_ptr<SpriteAnimation>>& animations() const { return m_animations; }
    const std::shared_ptr<SpriteAnimation>& currentAnimation() const { return m_current; }
    int currentFrame() const { return m_frame; }
    bool backwards() const { return m_backwards; }
    bool oneShot() const { return m_oneShot; }
    std::shared_ptr<SpriteAnimation> FindAnimation(std::string_view animationName) const;

    // The renderer it draws into: its object's sprite renderer.
    SpriteRenderer* spriteRenderer() const;

    void Update() override;

private:
    void ShowFrame();
    int FirstFrame() const;

    std::vector<std::shared_ptr<SpriteAnimation>> m_animations;
    std::shared_ptr<SpriteAnimation> m_current;
    bool m_playing = false;
    bool m_oneShot = false;
    bool m_backwards = false;
    int m_frame = 0;
    float m_frameTime = 0; // time spent on the frame shown
};

} // namespace engine

#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/TweenKey.h"

#include <functional>
#include <limits>

namespace engine {

class GameObject;
class TweenManager;

enum class LoopType {
    Restart, // every loop plays from the start value to the end value
    Yoyo,    // odd loops play back from the end value to the start value
};

// Something that changes over time once a frame: a value tween (Tweener) or a sequence of them.
// States: waiting out its delay, playing or paused, then done (completed or killed). A tween is
// started up (start values read, a speed turned into a duration) when its delay has passed.
// The completion callback runs once, after the last loop; never for a killed tween.
// Tweens are shared (std::shared_ptr): the manager holds the ones that run, a sequence its parts.
class Tween {
public:
    // What a restart or rewind does with the delay.
    enum class Delay {
        Keep, // waited out again
        Skip, // plays at once
    };
    // What a kill does with the tween's completion.
    enum class Completion {
        Never, // stays where it is, without its callback
        Now,   // jumps to its end values and calls its callback (not for endless loops)
    };

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Options; meant to be set before the tween starts.
    Tween& SetDelay(float seconds);
    // `loops` < 0 loops for ever. Two yo-yo loops go to the end value and back, then complete.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    // The duration given at creation is read as a speed (units per second); the duration becomes
    // distance / speed when the tween starts. No effect inside a sequence or on a sequence.
    Tween& SetSpeedBased(bool speedBased = true);
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetId(TweenKey id);
    Tween& SetTarget(TweenKey target);

    // Tweens play from creation; Pause holds one where it is (it still counts as tweening).
    Tween& Play();
    Tween& Pause();
    // Back to the start values, and play again.
    void Restart(Delay delay = Delay::Keep);
    // Back to the start values, paused.
    void Rewind(Delay delay = Delay::Keep);
    // Ends the tween where it is, without its callback, unless it completes first.
    void Kill(Completion completion = Completion::Never);

    // Not yet completed or killed.
    bool active() const { return m_active; }
    bool isPlaying() const { return m_active && m_playing; }
    bool isComplete() const { return m_complete; }
    // Part of a sequence, which runs it.
    bool sequenced() const { return m_sequenced; }
    bool startedUp() const { return m_startedUp; }

    // One loop, in seconds (for a speed-based tween: known once it has started).
    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    int loops() const { return m_loops; }
    LoopType loopType() const { return m_loopType; }
    Ease ease() const { return m_ease; }
    bool speedBased() const { return m_speedBased; }
    // All loops, in seconds; infinite for endless loops.
    float fullDuration() const {
        return m_loops < 0 ? std::numeric_limits<float>::infinity()
                           : m_duration * static_cast<float>(m_loops);
    }
    // Time played since the delay, over all loops.
    float elapsed() const { return m_position; }

    const TweenKey& id() const { return m_id; }
    const TweenKey& target() const { return m_target; }

    // Registered under `address` as id or target (a sequence also through its parts).
    virtual bool Involves(const void* address) const;
    // Registered under the object, or under something that belongs to it (its transform, its
    // components), as id or target.
    virtual bool InvolvesObject(const GameObject& object) const;
    // Its id or target is gone: the manager kills it silently.
    virtual bool LinksGone() const;

    // Frame step for a tween the manager runs.
    void Update(float deltaTime);

protected:
    Tween(float duration, Ease ease);

    // Reads the start values.
    virtual void Startup() {}
    // The distance the value travels, for speed-based tweens; below 0 when speed does not apply.
    virtual float Distance() const { return -1; }
    // Shows the value at `fraction` (0 = start, 1 = end) of one loop, already turned for yo-yo.
    virtual void Evaluate(float fraction) = 0;
    // Puts the start values back (the tween has started up).
    virtual void ApplyStart() { Evaluate(0); }

private:
    friend class Sequence;
    friend class TweenManager;

    // Every key the tween answers to: its id and target (a sequence adds its parts').
    virtual void VisitKeys(const std::function<void(const TweenKey&)>& visit) const;
    // Tells the manager that runs this tween, through the sequences that hold it, that the keys
    // of `keysOf` now belong to it, so that its index finds it by them.
    void NoteKeys(const Tween& keysOf);

    // Moves to `position` (0..fullDuration), starting up first; true when at the end.
    bool Goto(float position);
    void StartupOnce();
    void Finish();

    float m_duration = 0;
    float m_delay = 0;
    float m_delayElapsed = 0;
    float m_position = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Ease::OutQuad;
    bool m_speedBased = false;
    bool m_playing = true;
    bool m_active = true;
    bool m_complete = false;
    bool m_startedUp = false;
    bool m_sequenced = false;
    std::function<void()> m_onComplete;
    TweenKey m_id;
    TweenKey m_target;
    Tween* m_container = nullptr;      // the sequence this tween is a part of
    TweenManager* m_manager = nullptr; // the manager running this tween
};

} // namespace engine

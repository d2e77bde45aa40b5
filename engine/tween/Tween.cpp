/*
 * Moves a tween along its time line. Update uses up the delay first, then Goto turns a position
 * into a loop number and a fraction and passes the fraction to Evaluate. When Goto reports the
 * end, Finish marks the tween complete and runs its callback. Once a tween is sequenced, Rewind,
 * Restart and Kill do nothing to it, and its container calls Goto directly.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace engine {

Tween::Tween(float duration, Ease ease) : m_duration(duration), m_ease(ease) {}

Tween& Tween::SetDelay(float seconds) {
    m_delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, meaning endless; 0 becomes 1.
    m_loops = loops < 0 ? -1 : std::max(1, loops);
    m_loopType = type;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    m_ease = ease;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    m_speedBased = speedBased;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    m_onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetId(TweenKey id) {
    m_id = std::move(id);
    NoteKeys(*this);
    return *this;
}

Tween& Tween::SetTarget(TweenKey target) {
    m_target = std::move(target);
    NoteKeys(*this);
    return *this;
}

void Tween::VisitKeys(const std::function<void(const TweenKey&)>& visit) const {
    visit(m_id);
    visit(m_target);
}

void Tween::NoteKeys(const Tween& keysOf) {
    // Climbs to the outermost container, as that is the tween whose manager indexes the keys of
    // everything nested in it.
    Tween* top = this;
    while (top->m_container)
        top = top->m_container;
    if (top->m_manager) top->m_manager->Index(*top, keysOf);
}

Tween& Tween::Play() {
    m_playing = true;
    return *this;
}

Tween& Tween::Pause() {
    m_playing = false;
    return *this;
}

void Tween::Rewind(Delay delay) {
    if (!m_active || m_sequenced) return;
    // A tween that has not started has no start value to put back. m_startedUp stays set, so a
    // replay uses the start value read the first time.
    if (m_startedUp) ApplyStart();
    m_position = 0;
    m_complete = false;
    m_playing = false;
    if (delay == Delay::Keep) m_delayElapsed = 0;
}

void Tween::Restart(Delay delay) {
    if (!m_active || m_sequenced) return;
    Rewind(delay);
    m_playing = true;
}

void Tween::Kill(Completion completion) {
    if (!m_active || m_sequenced) return;
    // An endless tween has no end to jump to, so it just stops, without its callback.
    if (completion == Completion::Now && m_loops >= 0) {
        m_delayElapsed = m_delay;
        if (Goto(fullDuration()) && m_active) {
            Finish();
            return;
        }
    }
    m_active = false;
}

bool Tween::Involves(const void* address) const {
    return m_id.Is(address) || m_target.Is(address);
}

bool Tween::InvolvesObject(const GameObject& object) const {
    return m_id.Is(&object) || m_target.Is(&object) || m_id.owner() == &object || m_target.owner() == &object;
}

bool Tween::LinksGone() const {
    return m_id.gone() || m_target.gone();
}

void Tween::Update(float deltaTime) {
    if (!m_active || !m_playing) return;
    if (LinksGone()) {
        m_active = false; // its object is gone: no value to set, no callback
        return;
    }
    float step = std::max(0.0f, deltaTime);
    if (m_delayElapsed < m_delay) {
        m_delayElapsed += step;
        if (m_delayElapsed < m_delay) return;
        // Time beyond the delay goes into the motion: with a delay of 0.5, 0.4 elapsed and a step
        // of 0.3, the tween moves on by 0.2.
        step = m_delayElapsed - m_delay;
        m_delayElapsed = m_delay;
    }
    if (Goto(m_position + step) && m_active) Finish();
}

void Tween::StartupOnce() {
    if (m_startedUp) return;
    m_startedUp = true;
    Startup();
    if (m_speedBased && !m_sequenced) {
        float distance = Distance();
        // Until here m_duration held a speed in units per second: a distance of 90 at 45 lasts 2
        // seconds. A negative distance leaves it unchanged.
        if (distance >= 0) m_duration = m_duration > 0 ? distance / m_duration : 0;
    }
}

bool Tween::Goto(float position) {
    // Must come before the full duration is read, since it may replace m_duration.
    StartupOnce();
    float full = fullDuration();
    // A negative duration (a word timed to end before it starts) lands on the end at once; not
    // std::clamp, whose bounds must be in order.
    m_position = position < 0 ? 0 : std::min(position, full);

    int loop = 0;
    float fraction = 1;
    if (m_duration > 0) {
        float loopsPlayed = m_position / m_duration;
        loop = static_cast<int>(std::floor(loopsPlayed));
        fraction = loopsPlayed - static_cast<float>(loop);
        // With a duration of 2 and 3 loops, position 5 is loop 2 at 0.5. Position 6 would be the
        // start of a fourth loop, so it is held at the end of loop 2.
        if (m_loops >= 0 && loop >= m_loops) {
            loop = m_loops - 1;
            fraction = 1;
        }
    } else if (m_loops > 0) {
        loop = m_loops - 1;
    }
    // Odd loops run backwards, so a yoyo with 2 loops ends on its start value.
    if (m_loopType == LoopType::Yoyo && loop % 2 == 1) fraction = 1 - fraction;
    Evaluate(fraction);
    return m_loops >= 0 && m_position >= full;
}

void Tween::Finish() {
    // Done before the callback runs, so that the callback sees the tween as ended.
    m_complete = true;
    m_active = false;
    if (m_onComplete) {
        // Moved out first, so the running function stays alive even if the callback sets a new one
        // on this tween.
        auto callback = std::move(m_onComplete);
        callback();
    }
}

} // namespace engine

#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioDevice& AudioSource::device() const {
    return engine().audio();
}

const std::shared_ptr<AudioClip>& AudioSource::clip() const {
    if (m_loadClip) {
        // Moved out first: the loader may log, and nothing must call it twice.
        auto load = std::move(m_loadClip);
        m_loadClip = nullptr;
        m_clip = load();
    }
    return m_clip;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (!m_loadClip && clip == m_clip) return;
    Stop();
    m_loadClip = nullptr;
    m_clip = std::move(clip);
}

void AudioSource::SetClipLoader(std::function<std::shared_ptr<AudioClip>()> load) {
    Stop();
    m_clip.reset();
    m_loadClip = std::move(load);
}

void AudioSource::SetTime(float seconds) {
    double length = clip() ? m_clip->length() : 0.0;
    m_time = std::clamp(static_cast<double>(std::isfinite(seconds) ? seconds : 0.0f), 0.0, length);
    if (m_playing) device().Seek(*this);
}

void AudioSource::Play() {
    m_paused = false;
    if (!clip() || m_playing) return;
    // A position left at the very end would end at once; start the clip over instead.
    if (m_time >= m_clip->length()) m_time = 0;
    m_playing = true;
    device().Play(*this);
}

void AudioSource::Stop() {
    m_paused = false;
    m_time = 0;
    if (!m_playing) return;
    m_playing = false;
    device().Stop(*this);
}

void AudioSource::Pause() {
    if (!m_playing) return;
    m_playing = false;
    m_paused = true;
    device().Stop(*this);
}

void AudioSource::Advance(float seconds) {
    if (!m_playing || !m_clip) return;
    m_time += seconds;
    double length = m_clip->length();
    if (m_time < length) return;
    if (loop && length > 0) {
        // Keeps the overshoot, so a loop stays in step: 2.3 s in a 2 s clip goes on at 0.3 s.
        m_time = std::fmod(m_time, length);
        return;
    }
    m_playing = false;
    m_time = 0;
    device().Stop(*this);
    // Raised last, so that a listener may call Play again without this method undoing it.
    ended.Raise(*this);
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

} // namespace engine

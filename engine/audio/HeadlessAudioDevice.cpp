/*
 * Keeps a list of started players and, once per frame, mixes their sound and then moves their
 * positions on. The mix reads each position as the start of its stretch, which is why it comes
 * first. Play and Stop edit the list, also from within Update when a clip ends.
 */
#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void HeadlessAudioDevice::Play(AudioSource& source) {
    // A player listed twice would be mixed twice and advance at double speed.
    if (std::find(m_playing.begin(), m_playing.end(), &source) == m_playing.end())
        m_playing.emplace_back(&source);
}

void HeadlessAudioDevice::Stop(AudioSource& source) {
    std::erase_if(m_playing, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

void HeadlessAudioDevice::Update(float deltaTime) {
    // Counted even when nobody wants the mix; otherwise the first listener to join would get all
    // the time before it as one stretch.
    const std::size_t frames = FramesOf(deltaTime);
    if (soundsMix() || !m_listeners.empty()) {
        Mix(frames);
        if (soundsMix()) Output(m_mix);
        for (const auto& listener : m_listeners)
            listener(m_mix);
    }
    // A player's end event may start or stop others: walk a copy.
    auto playing = m_playing;
    for (auto& source : playing)
        if (source && source->isPlaying()) source->Advance(deltaTime);
    std::erase_if(m_playing, [](const Ref<AudioSource>& s) { return !s || !s->isPlaying(); });
}

std::size_t HeadlessAudioDevice::FramesOf(float deltaTime) {
    // Frames counted from the summed time, so that rounding never drifts.
    m_mixedSeconds += std::max(0.0f, deltaTime);
    // At 44100 Hz, steps of 1/64 s are 689.0625 frames each: seven steps give 689 and the eighth
    // 690, as the total rounds from 5512.5 to 5513.
    auto total = static_cast<std::int64_t>(std::llround(m_mixedSeconds * AudioClip::kFrequency));
    auto frames = static_cast<std::size_t>(std::max<std::int64_t>(0, total - m_mixedFrames));
    m_mixedFrames = total;
    return frames;
}

void HeadlessAudioDevice::Mix(std::size_t frames) {
    // Starts from silence, so a frame without players still yields a stretch of full length.
    m_mix.assign(frames * AudioClip::kChannels, 0.0f);
    for (auto& source : m_playing)
        if (source && source->isPlaying() && source->clip())
            AudioMixer::Add(m_mix, *source->clip(), source->time(), source->volume, source->loop);
    AudioMixer::Clamp(m_mix);
}

int HeadlessAudioDevice::playingCount() const {
    return static_cast<int>(std::count_if(m_playing.begin(), m_playing.end(),
                                          [](const Ref<AudioSource>& s) { return s && s->isPlaying(); }));
}

} // namespace engine

#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void HeadlessAudioDevice::Play(AudioSource& source) {
    if (std::find(m_playing.begin(), m_playing.end(), &source) == m_playing.end())
        m_playing.emplace_back(&source);
}

void HeadlessAudioDevice::Stop(AudioSource& source) {
    std::erase_if(m_playing, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

void HeadlessAudioDevice::Update(float deltaTime) {
    if (m_capturing) CaptureFrame(deltaTime);
    // A player's end event may start or stop others: walk a copy.
    auto playing = m_playing;
    for (auto& source : playing)
        if (source && source->isPlaying()) source->Advance(deltaTime);
    std::erase_if(m_playing, [](const Ref<AudioSource>& s) { return !s || !s->isPlaying(); });
}

void HeadlessAudioDevice::StartCapture() {
    m_capturing = true;
    m_capturedSeconds = 0;
    m_capturedFrames = 0;
    m_captured.clear();
}

void HeadlessAudioDevice::CaptureFrame(float deltaTime) {
    // Frames counted from the summed time, so that rounding never drifts.
    m_capturedSeconds += std::max(0.0f, deltaTime);
    auto total = static_cast<std::int64_t>(std::llround(m_capturedSeconds * AudioClip::kFrequency));
    auto frames = static_cast<std::size_t>(std::max<std::int64_t>(0, total - m_capturedFrames));
    m_capturedFrames = total;
    std::size_t begin = m_captured.size();
    m_captured.resize(begin + frames * AudioClip::kChannels, 0.0f);
    std::span<float> out(m_captured.data() + begin, frames * AudioClip::kChannels);
    for (auto& source : m_playing)
        if (source && source->isPlaying() && source->clip())
            AudioMixer::Add(out, *source->clip(), source->time(), source->volume, source->loop);
    AudioMixer::Clamp(out);
}

int HeadlessAudioDevice::playingCount() const {
    return static_cast<int>(std::count_if(m_playing.begin(), m_playing.end(),
                                          [](const Ref<AudioSource>& s) { return s && s->isPlaying(); }));
}

} // namespace engine

#include "engine/audio/HeadlessAudioDevice.h"

#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

void HeadlessAudioDevice::Play(AudioSource& source) {
    if (std::find(m_playing.begin(), m_playing.end(), &source) == m_playing.end())
        m_playing.emplace_back(&source);
}

void HeadlessAudioDevice::Stop(AudioSource& source) {
    std::erase_if(m_playing, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

void HeadlessAudioDevice::Update(float deltaTime) {
    // A player's end event may start or stop others: walk a copy.
    auto playing = m_playing;
    for (auto& source : playing)
        if (source && source->isPlaying()) source->Advance(deltaTime);
    std::erase_if(m_playing, [](const Ref<AudioSource>& s) { return !s || !s->isPlaying(); });
}

int HeadlessAudioDevice::playingCount() const {
    return static_cast<int>(std::count_if(m_playing.begin(), m_playing.end(),
                                          [](const Ref<AudioSource>& s) { return s && s->isPlaying(); }));
}

} // namespace engine

#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

// A device without a sound card: a virtual clock. Every playing player's position advances by
// the game time of each frame, so tests see positions and ends exactly as a listener would.
class HeadlessAudioDevice : public AudioDevice {
public:
    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Update(float deltaTime) override;
    int playingCount() const override;

protected:
    // The players that are sounding, for a device that mixes them.
    const std::vector<Ref<AudioSource>>& playing() const { return m_playing; }

private:
    std::vector<Ref<AudioSource>> m_playing;
};

} // namespace engine

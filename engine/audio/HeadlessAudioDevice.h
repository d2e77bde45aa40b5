#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"

#include <cstdint>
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

    // From now on, keeps what a listener would hear: the players' mix, frame by frame, in the
    // clip format (AudioClip::kFrequency, AudioClip::kChannels, interleaved).
    void StartCapture();
    const std::vector<float>& captured() const { return m_captured; }

protected:
    // The players that are sounding, for a device that mixes them.
    const std::vector<Ref<AudioSource>>& playing() const { return m_playing; }

private:
    void CaptureFrame(float deltaTime);

    std::vector<Ref<AudioSource>> m_playing;
    bool m_capturing = false;
    double m_capturedSeconds = 0;
    std::int64_t m_capturedFrames = 0;
    std::vector<float> m_captured;
};

} // namespace engine

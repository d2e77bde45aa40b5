#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace engine {

// A device without a sound card: a virtual clock. Every playing player's position advances by
// the game time of each frame, so tests see positions and ends exactly as a listener would.
//
// Each frame, before the positions move on, the players' next stretch of sound (as long as the
// frame's game time, counted from the summed time so that rounding never drifts) is mixed when a
// sound card or a mix listener wants it. A listener thus gets exactly what the speaker plays.
class HeadlessAudioDevice : public AudioDevice {
public:
    // One frame's stretch of the mix: interleaved float frames in the clip format
    // (AudioClip::kFrequency, AudioClip::kChannels).
    using MixListener = std::function<void(std::span<const float> mix)>;

    void Play(AudioSource& source) override;
    void Stop(AudioSource& source) override;
    void Update(float deltaTime) override;
    int playingCount() const override;

    // From the next frame on, hands every stretch of the mix to `listener` as it is made.
    void AddMixListener(MixListener listener) { m_listeners.push_back(std::move(listener)); }

protected:
    // A device with a sound card says yes while it has one open...
    virtual bool soundsMix() const { return false; }
    // ...and gets each stretch of the mix here, before the listeners.
    virtual void Output(std::span<const float> /*mix*/) {}

private:
    std::size_t FramesOf(float deltaTime);
    void Mix(std::size_t frames);

    std::vector<Ref<AudioSource>> m_playing;
    std::vector<MixListener> m_listeners;
    double m_mixedSeconds = 0;
    std::int64_t m_mixedFrames = 0;
    std::vector<float> m_mix;
};

} // namespace engine

/*
 * Mixing is additive: Add sums one clip into whatever the buffer already holds, so the caller
 * supplies the starting contents and runs Clamp after the last clip.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::size_t AudioMixer::Add(std::span<float> out, const AudioClip& clip, double startSeconds, float volume,
                            bool loop) {
    const std::size_t outFrames = out.size() / AudioClip::kChannels;
    const std::int64_t clipFrames = clip.frames();
    const int clipChannels = clip.channels();
    // Also keeps the modulo below from dividing by zero.
    if (clipFrames <= 0 || clipChannels <= 0 || clip.frequency() <= 0) return 0;

    const auto& samples = clip.samples();
    // Clip frames per output frame: a 22050 Hz clip gives 0.5, so each of its frames is used
    // twice.
    const double step = static_cast<double>(clip.frequency()) / AudioClip::kFrequency;
    const double start = std::max(0.0, startSeconds) * clip.frequency();
    for (std::size_t i = 0; i < outFrames; ++i) {
        auto frame = static_cast<std::int64_t>(start + static_cast<double>(i) * step);
        if (frame >= clipFrames) {
            if (!loop) return i;
            frame %= clipFrames;
        }
        for (int c = 0; c < AudioClip::kChannels; ++c) {
            // Mono gives 0 for both outputs; channels past the second are ignored.
            int from = std::min(c, clipChannels - 1);
            out[i * AudioClip::kChannels + c] +=
                volume * AudioClip::ToFloat(samples[static_cast<std::size_t>(frame) * clipChannels + from]);
        }
    }
    return outFrames;
}

void AudioMixer::Clamp(std::span<float> out) {
    for (float& s : out)
        s = std::clamp(s, -1.0f, 1.0f);
}

} // namespace engine

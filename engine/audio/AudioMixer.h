#pragma once

#include "engine/audio/AudioClip.h"

#include <span>

namespace engine {

// Our own mixing, shared by the devices: adds a clip's 16-bit samples, from a play position, into
// interleaved float frames of the device format (AudioClip::kFrequency, AudioClip::kChannels).
// Clips of another rate or channel count are stepped through by nearest sample and spread over the
// channels (a mono clip sounds the same on both).
class AudioMixer {
public:
    // Adds `clip` from `startSeconds` into `out` (whole frames) at `volume`; with `loop` it wraps
    // round at the end, otherwise it stops there. Returns the frames of `out` it filled.
    static std::size_t Add(std::span<float> out, const AudioClip& clip, double startSeconds, float volume,
                           bool loop);
    // Keeps every sample within -1..1 after adding.
    static void Clamp(std::span<float> out);
};

} // namespace engine

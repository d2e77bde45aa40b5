#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound decoded to PCM: interleaved signed 16-bit samples, `channels()` per frame. Decoded clips
// are at the device rate, mono or stereo as the file is (more channels are mixed down to two):
// 88 KB a second of mono narration. Clips are shared data (std::shared_ptr); players and devices
// only read them.
class AudioClip {
public:
    // The device format: decoding converts whatever rate the file has to kFrequency, and the mixer
    // spreads a mono clip over the kChannels of the device.
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;

    // Decodes a WAV or OGG file held in memory into the clip format. On bad data the failure is one
    // sentence naming the clip ("Audio clip "x" could not be decoded: ..."), for the caller's log
    // line; so is a clip that holds no sound, lasts longer than ContentLimits::kMaxClipSeconds or
    // has a sample rate outside kMinSampleRate..kMaxSampleRate, all found before the sound is
    // converted, and a clip whose conversion fails. WAV is read by SDL, OGG by libvorbisfile:
    // neither needs an audio device, so decoding works without a sound card.
    static Result<AudioClip> Decode(std::string name, const std::vector<std::uint8_t>& bytes);

    // A clip from PCM already in memory (generated tones, tests): samples -1..1, kept as 16-bit.
    AudioClip(std::string name, const std::vector<float>& samples, int frequency = kFrequency,
              int channels = kChannels);
    AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency = kFrequency,
              int channels = kChannels);

    // A sample as -1..1: over 32768, as SDL reads 16-bit sound, so that a 16-bit file mixes to the
    // very values SDL would give.
    static float ToFloat(std::int16_t sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); }
    // -1..1 to the nearest 16-bit sample; out-of-range values are clamped.
    static std::int16_t FromFloat(float sample);

    const std::string& name() const { return m_name; }
    int frequency() const { return m_frequency; }
    int channels() const { return m_channels; }
    // Sample frames (one sample per channel each).
    std::int64_t frames() const {
        return m_channels > 0 ? static_cast<std::int64_t>(m_samples.size()) / m_channels : 0;
    }
    // Length in seconds.
    float length() const {
        return m_frequency > 0 ? static_cast<float>(static_cast<double>(frames()) / m_frequency) : 0.0f;
    }
    // Interleaved 16-bit samples; ToFloat gives each as -1..1.
    const std::vector<std::int16_t>& samples() const { return m_samples; }

private:
    std::string m_name;
    std::vector<std::int16_t> m_samples;
    int m_frequency = kFrequency;
    int m_channels = kChannels;
};

} // namespace engine

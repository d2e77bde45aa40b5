#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

// Writes sound to a 16-bit PCM WAV file as it is made. The header is brought up to date after
// every block, so a run that is killed leaves a file that plays up to its last block.
//     auto recorder = WavRecorder::Create("run.wav", AudioClip::kFrequency, AudioClip::kChannels, error);
//     device.AddMixListener([&](std::span<const float> mix) { recorder->Write(mix); });
class WavRecorder {
public:
    // A WAV data chunk counts its bytes in 32 bits: about 6.7 hours of 44.1 kHz stereo.
    static constexpr std::uint32_t kMaxDataBytes = 0xFFFFFFFFu - 64u;

    // Creates (or replaces) `file`; null and a one-line reason when it cannot be written.
    static std::unique_ptr<WavRecorder> Create(const std::filesystem::path& file, int frequency, int channels,
                                               std::string& error);

    // Appends interleaved samples (-1..1, clamped), whole frames. After a write failure or once the
    // file is full it logs one warning and records nothing more.
    void Write(std::span<const float> samples);

    std::uint64_t framesWritten() const { return m_dataBytes / m_bytesPerFrame; }
    const std::filesystem::path& file() const { return m_path; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    WavRecorder(std::filesystem::path path, std::unique_ptr<std::FILE, FileCloser> file, int frequency,
                int channels);
    // Writes the header for the data so far at the start of the file, then returns to its end.
    bool WriteHeader();
    void Stop(const std::string& reason);

    std::filesystem::path m_path;
    std::unique_ptr<std::FILE, FileCloser> m_file;
    int m_frequency = 0;
    int m_channels = 0;
    std::uint32_t m_bytesPerFrame = 0;
    std::uint32_t m_dataBytes = 0;
    bool m_stopped = false;
};

} // namespace engine

/*
 * Turns float samples into 16-bit PCM and appends them to a WAV file whose header is rewritten
 * after each block. Create opens the file and writes a header for no sound yet; Write then adds
 * samples at the end and has WriteHeader store the new sizes. Both work from m_dataBytes, which
 * grows only once a block has been written whole. A failed write or a full file sets m_stopped,
 * and later calls to Write return at once.
 */
#include "engine/audio/WavRecorder.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr int kBytesPerSample = 2;

// Lowest byte first, as WAV wants it, whatever the machine's own order: 0x01020304 becomes 04 03
// 02 01.
void PutU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutU16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

std::string SystemReason() {
    return std::strerror(errno);
}

} // namespace

std::unique_ptr<WavRecorder> WavRecorder::Create(const std::filesystem::path& file, int frequency,
                                                 int channels, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> handle(std::fopen(file.c_str(), "wb"));
    if (!handle) {
        error = "cannot write " + file.string() + " (" + SystemReason() + ")";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<WavRecorder> recorder(new WavRecorder(file, std::move(handle), frequency, channels));
    if (!recorder->WriteHeader()) {
        error = "cannot write " + file.string() + " (" + SystemReason() + ")";
        return nullptr;
    }
    return recorder;
}

WavRecorder::WavRecorder(std::filesystem::path path, std::unique_ptr<std::FILE, FileCloser> file,
                         int frequency, int channels)
    : m_path(std::move(path)), m_file(std::move(file)), m_frequency(frequency), m_channels(channels),
      m_bytesPerFrame(static_cast<std::uint32_t>(channels * kBytesPerSample)) {}

bool WavRecorder::WriteHeader() {
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::memcpy(header.data(), "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the sound. kMaxDataBytes
    // stays 64 below the 32-bit limit, so the sum cannot wrap.
    PutU32(&header[4], 36 + m_dataBytes);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    PutU32(&header[16], 16);
    PutU16(&header[20], 1); // PCM
    PutU16(&header[22], static_cast<std::uint16_t>(m_channels));
    PutU32(&header[24], static_cast<std::uint32_t>(m_frequency));
    PutU32(&header[28], static_cast<std::uint32_t>(m_frequency) * m_bytesPerFrame);
    PutU16(&header[32], static_cast<std::uint16_t>(m_bytesPerFrame));
    PutU16(&header[34], 8 * kBytesPerSample);
    std::memcpy(&header[36], "data", 4);
    PutU32(&header[40], m_dataBytes);
    std::FILE* file = m_file.get();
    // Going back to the end lets the next Write append instead of overwriting sound. The flush
    // hands block and header to the system, so they outlast a killed process.
    return std::fseek(file, 0, SEEK_SET) == 0 &&
           std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
           std::fseek(file, 0, SEEK_END) == 0 && std::fflush(file) == 0;
}

void WavRecorder::Write(std::span<const float> samples) {
    if (m_stopped || samples.empty()) return;
    const std::size_t frames = samples.size() / static_cast<std::size_t>(m_channels);
    // Counted in whole frames and rounded down, so a full file never ends between the channels of
    // one frame.
    const std::uint64_t room = (kMaxDataBytes - m_dataBytes) / m_bytesPerFrame;
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(frames, room));

    std::vector<std::int16_t> pcm(kept * static_cast<std::size_t>(m_channels));
    // 1.0 becomes 32767, -1.0 becomes -32767 and 0.5 becomes 16384. Without the clamp, a louder
    // sample would not fit 16 bits.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    std::vector<std::uint8_t> bytes(pcm.size() * kBytesPerSample);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        PutU16(&bytes[i * 2], static_cast<std::uint16_t>(pcm[i]));

    // Sample data first, then the sizes that cover it: the file is whole after each block.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file.get()) != bytes.size()) {
        Stop("cannot be written (" + SystemReason() + ")");
        return;
    }
    m_dataBytes += static_cast<std::uint32_t>(bytes.size());
    if (!WriteHeader()) {
        Stop("cannot be written (" + SystemReason() + ")");
        return;
    }
    // The part that fitted is already in the file and its header; only the rest is dropped.
    if (kept < frames) Stop("is full (a WAV file holds at most 4 GiB of sound)");
}

void WavRecorder::Stop(const std::string& reason) {
    m_stopped = true;
    Log::Warning("The sound recording {0} {1}; the rest of the run is not recorded", m_path.string(), reason);
}

} // namespace engine

#include "engine/audio/AudioClip.h"

#include "engine/assets/ContentLimits.h"
#include "engine/backends/SdlHandles.h"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vorbis/vorbisfile.h>

namespace engine {

AudioClip::AudioClip(std::string name, const std::vector<float>& samples, int frequency, int channels)
    : m_name(std::move(name)), m_frequency(frequency), m_channels(channels) {
    m_samples.reserve(samples.size());
    for (float sample : samples)
        m_samples.push_back(FromFloat(sample));
}

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int frequency, int channels)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_frequency(frequency), m_channels(channels) {}

std::int16_t AudioClip::FromFloat(float sample) {
    if (!(sample > -1.0f)) return -32768; // NaN too
    if (sample >= 1.0f) return 32767;
    return static_cast<std::int16_t>(std::clamp(std::lround(sample * 32768.0f), -32768L, 32767L));
}

namespace {

bool RateWithinLimits(int frequency) {
    return frequency >= ContentLimits::kMinSampleRate && frequency <= ContentLimits::kMaxSampleRate;
}

std::string RateOutsideLimits(long frequency) {
    return "its sample rate is " + std::to_string(frequency) + " Hz, outside the limits of " +
           std::to_string(ContentLimits::kMinSampleRate) + " to " +
           std::to_string(ContentLimits::kMaxSampleRate) + " Hz";
}

struct FreeWav {
    void operator()(Uint8* pcm) const { SDL_FreeWAV(pcm); }
};

// SDL allocates the size a WAV's data chunk claims before it reads a byte: a few bytes that claim
// gigabytes would cost as much. A claim past the end of the file is refused here first, and so is
// a rate above the limit, before SDL copies the sound.
Result<void> CheckWavChunks(const std::vector<std::uint8_t>& bytes) {
    auto u32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
               (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
    };
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t size = u32(at + 4);
        const std::uint64_t left = bytes.size() - (at + 8);
        // The rate follows the format tag and the channel count.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 8 && left >= 8 &&
            u32(at + 12) > static_cast<std::uint32_t>(ContentLimits::kMaxSampleRate))
            return Failure{RateOutsideLimits(static_cast<long>(u32(at + 12)))};
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (size > left)
                return Failure{"its data chunk claims " + std::to_string(size) +
                               " bytes, but the file holds " + std::to_string(left)};
            return {};
        }
        if (size > left) return {}; // SDL says what is wrong with it
        at += 8 + static_cast<std::size_t>(size) + (size & 1);
    }
    return {};
}

bool IsWav(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

std::string TooLong(double seconds) {
    return "it lasts " + std::to_string(std::lround(seconds)) + " seconds, over the limit of " +
           std::to_string(std::lround(ContentLimits::kMaxClipSeconds)) + " seconds per clip";
}

// PCM of any SDL format, rate and channel count, in the clip format: 16-bit at kFrequency, mono
// or stereo. Its length is checked before anything is converted, since converting multiplies it.
// SDL_AudioCVT rather than an audio stream: a stream holds back the resampler's tail on flush, which
// would cut the end off every clip.
Result<void> ToClipFormat(SDL_AudioFormat format, int channels, int frequency, const Uint8* data,
                          Uint32 length, std::vector<std::int16_t>& samples, int& clipChannels) {
    const std::size_t frameBytes =
        std::size_t{SDL_AUDIO_BITSIZE(format) / 8u} * static_cast<std::size_t>(channels);
    if (frameBytes == 0 || frequency <= 0) return Failure{"it has no sample format"};
    if (length < frameBytes) return Failure{"it holds no sound"};
    const double seconds = static_cast<double>(length / frameBytes) / frequency;
    if (seconds > ContentLimits::kMaxClipSeconds) return Failure{TooLong(seconds)};
    // Converting from a rate far outside these costs its ratio in memory, and SDL's resampler
    // overflows on its own sizes past 4 MHz.
    if (!RateWithinLimits(frequency)) return Failure{RateOutsideLimits(frequency)};

    clipChannels = channels == 1 ? 1 : 2;
    if (format == AUDIO_S16SYS && frequency == AudioClip::kFrequency && channels == clipChannels) {
        samples.resize(length / sizeof(std::int16_t));
        std::memcpy(samples.data(), data, samples.size() * sizeof(std::int16_t));
        return {};
    }
    // Converted to float by SDL, as it always was, then rounded to 16 bits here.
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), frequency, AUDIO_F32SYS,
                                  static_cast<Uint8>(clipChannels), AudioClip::kFrequency);
    if (built < 0) return Failure{SDL_GetError()};
    const std::size_t capacity =
        static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult));
    std::vector<float> buffer((capacity + sizeof(float) - 1) / sizeof(float));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = reinterpret_cast<Uint8*>(buffer.data());
    cvt.len = static_cast<int>(length);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) return Failure{SDL_GetError()};
    const std::size_t bytes = built > 0 ? static_cast<std::size_t>(cvt.len_cvt) : length;
    // SDL's filters give up without saying so (its resampler, when it cannot allocate): the sound
    // is then left as it was, and would play at the wrong speed. Its length tells.
    const double frames = static_cast<double>(length / frameBytes);
    const double expected = frames * AudioClip::kFrequency / frequency;
    const double converted =
        static_cast<double>(bytes / (sizeof(float) * static_cast<std::size_t>(clipChannels)));
    if (std::abs(converted - expected) > 16 + expected * 0.001)
        return Failure{"its sound could not be converted from " + std::to_string(frequency) + " Hz to " +
                       std::to_string(AudioClip::kFrequency) + " Hz (" +
                       std::to_string(std::llround(converted)) + " sample frames instead of " +
                       std::to_string(std::llround(expected)) + ")"};
    samples.resize(bytes / sizeof(float));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = AudioClip::FromFloat(buffer[i]);
    return {};
}

// Interleaved float PCM of an Ogg Vorbis file, never longer than the clip limit, with its channel
// count and rate; or why not.
struct VorbisPcm {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
};

// libvorbisfile, the reference decoder, reading from memory.
struct MemoryReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

std::size_t ReadMemory(void* into, std::size_t size, std::size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    const std::size_t wanted = size * count;
    const std::size_t given = std::min(wanted, reader->bytes->size() - reader->at);
    std::memcpy(into, reader->bytes->data() + reader->at, given);
    reader->at += given;
    return size ? given / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader->bytes->size());
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(reader->at)
                                                  : size;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    reader->at = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->at);
}

Result<VorbisPcm> DecodeVorbisPcm(const std::vector<std::uint8_t>& bytes) {
    MemoryReader reader{&bytes};
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return Failure{"not a WAV or Ogg Vorbis file"};
    struct Clear {
        OggVorbis_File* file;
        ~Clear() { ov_clear(file); }
    } clear{&file};
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) return Failure{"it has no sample format"};
    // Its rate is checked before a long file is decoded at it.
    if (info->rate < ContentLimits::kMinSampleRate || info->rate > ContentLimits::kMaxSampleRate)
        return Failure{RateOutsideLimits(info->rate)};
    // The length the file gives is checked before the whole of it is decoded.
    if (const double seconds = ov_time_total(&file, -1); seconds > ContentLimits::kMaxClipSeconds)
        return Failure{TooLong(seconds)};
    VorbisPcm pcm{{}, info->channels, static_cast<int>(info->rate)};
    // A file may give a false length: the decoding itself stops at the limit too.
    const double limitFrames = ContentLimits::kMaxClipSeconds * info->rate;
    int section = 0;
    float** channels = nullptr;
    int holes = 0;
    while (const long frames = ov_read_float(&file, &channels, 4096, &section)) {
        // A hole in the stream: libvorbisfile goes on after it, but not after any number of them.
        if (frames < 0) {
            if (++holes > 64) return Failure{"its stream is damaged"};
            continue;
        }
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < info->channels; ++c)
                pcm.samples.push_back(channels[c][i]);
        if (static_cast<double>(pcm.samples.size()) / info->channels > limitFrames)
            return Failure{TooLong(static_cast<double>(pcm.samples.size()) / info->channels / info->rate)};
    }
    return pcm;
}

Result<void> DecodeVorbis(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& samples,
                          int& channels) {
    auto pcm = DecodeVorbisPcm(bytes);
    if (!pcm) return Failure{pcm.error()};
    return ToClipFormat(AUDIO_F32SYS, pcm->channels, pcm->rate,
                        reinterpret_cast<const Uint8*>(pcm->samples.data()),
                        static_cast<Uint32>(pcm->samples.size() * sizeof(float)), samples, channels);
}

} // namespace

Result<AudioClip> AudioClip::Decode(std::string name, const std::vector<std::uint8_t>& bytes) {
    // One sentence that names the clip, as the catalog's log line has always read.
    auto fail = [&name](std::string_view why) -> Result<AudioClip> {
        return Failure{"Audio clip \"" + name + "\" could not be decoded: " + std::string(why)};
    };
    if (bytes.empty()) return fail("no data");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("too large to read");
    std::vector<std::int16_t> samples;
    int channels = 0;

    if (IsWav(bytes)) {
        if (auto chunks = CheckWavChunks(bytes); !chunks) return fail(chunks.error());
        // SDL reads WAV itself, without an audio device: a sound card that cannot be opened never
        // costs us a clip.
        SdlPtr<SDL_RWops> stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
        SDL_AudioSpec format{};
        Uint8* loaded = nullptr;
        Uint32 length = 0;
        if (!stream || SDL_LoadWAV_RW(stream.get(), 0, &format, &loaded, &length) == nullptr)
            return fail(SDL_GetError());
        std::unique_ptr<Uint8, FreeWav> pcm(loaded);
        if (auto converted = ToClipFormat(format.format, format.channels, format.freq, pcm.get(), length,
                                          samples, channels);
            !converted)
            return fail(converted.error());
        return AudioClip(std::move(name), std::move(samples), kFrequency, channels);
    }

    if (auto decoded = DecodeVorbis(bytes, samples, channels); !decoded) return fail(decoded.error());
    return AudioClip(std::move(name), std::move(samples), kFrequency, channels);
}

} // namespace engine

#include "engine/audio/AudioClip.h"

#include "engine/assets/ContentLimits.h"
#include "engine/backends/SdlHandles.h"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#ifdef __EMSCRIPTEN__
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.c>
#else
#include <SDL_mixer.h>
#endif

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

// What EnsureMixerOpen opened, so that ReleaseDecoder closes only that.
bool s_openedMixer = false;
bool s_openedAudio = false;
bool s_choseDriver = false;
bool s_failed = false;

// Opens the mixer for decoding when no device has. Without a sound card only SDL's "dummy" audio
// driver opens reliably, so that driver is used when the usual choice fails or none is set up.
// The first failure says why; later calls fail with an empty message, the reason was told once.
Result<void> EnsureMixerOpen() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) return {};

    if (s_failed) return Failure{};

    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // Decoding must not depend on a sound card: pick the dummy driver unless one was chosen.
        const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        if (chosen == nullptr || *chosen == '\0') {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            s_choseDriver = true;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            s_failed = true;
            return Failure{"Audio decoder: cannot start SDL audio: " + std::string(SDL_GetError())};
        }
        s_openedAudio = true;
    }
    Mix_Init(MIX_INIT_OGG);
    // No format changes allowed: SDL converts for the device, and every clip gets the same PCM.
    if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_F32SYS, AudioClip::kChannels, 1024, nullptr, 0) !=
        0) {
        s_failed = true;
        return Failure{"Audio decoder: cannot open the mixer: " + std::string(Mix_GetError())};
    }
    s_openedMixer = true;
    return {};
}

} // namespace
#endif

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

void AudioClip::ReleaseDecoder() {
#ifndef __EMSCRIPTEN__
    if (s_openedMixer) Mix_CloseAudio();
    if (s_openedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (s_choseDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    s_openedMixer = s_openedAudio = s_choseDriver = s_failed = false;
#endif
}

namespace {

struct FreeWav {
    void operator()(Uint8* pcm) const { SDL_FreeWAV(pcm); }
};

#ifndef __EMSCRIPTEN__
struct FreeChunk {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
#endif

bool IsWav(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

#ifndef __EMSCRIPTEN__
struct FreeMusic {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};
#endif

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
    samples.resize(bytes / sizeof(float));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = AudioClip::FromFloat(buffer[i]);
    return {};
}

#ifdef __EMSCRIPTEN__
// In the browser SDL2_mixer decodes only with an audio device open, and there a device needs a
// thread (SDL's dummy driver) or a page that has been touched (Web Audio). stb_vorbis, the decoder
// SDL2_mixer builds in, reads the file without either.
Result<void> DecodeVorbis(const std::vector<std::uint8_t>& bytes, std::vector<std::int16_t>& samples,
                          int& channels) {
    int error = 0;
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr),
        stb_vorbis_close);
    if (!vorbis) return Failure{"not a WAV or Ogg Vorbis file"};
    // The length the file gives is checked before the whole of it is decoded.
    if (const double seconds = stb_vorbis_stream_length_in_seconds(vorbis.get());
        seconds > ContentLimits::kMaxClipSeconds)
        return Failure{TooLong(seconds)};
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    std::vector<float> pcm;
    std::vector<float> block(static_cast<std::size_t>(4096 * info.channels));
    while (int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, block.data(),
                                                                 static_cast<int>(block.size())))
        pcm.insert(pcm.end(), block.begin(), block.begin() + frames * info.channels);
    return ToClipFormat(AUDIO_F32SYS, info.channels, static_cast<int>(info.sample_rate),
                        reinterpret_cast<const Uint8*>(pcm.data()),
                        static_cast<Uint32>(pcm.size() * sizeof(float)), samples, channels);
}
#endif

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

#ifdef __EMSCRIPTEN__
    if (auto decoded = DecodeVorbis(bytes, samples, channels); !decoded) return fail(decoded.error());
    return AudioClip(std::move(name), std::move(samples), kFrequency, channels);
#else
    // Other formats (OGG) go through SDL2_mixer, which decodes only while it is open.
    if (auto mixer = EnsureMixerOpen(); !mixer) {
        Result<AudioClip> failed = fail("no audio decoder");
        if (mixer.error().empty()) return failed;
        return Failure{mixer.error() + "; " + failed.error()};
    }
    // The mixer decodes a whole file at once: a length the file gives is checked first.
    {
        SdlPtr<SDL_RWops> probe(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
        std::unique_ptr<Mix_Music, FreeMusic> music(probe ? Mix_LoadMUS_RW(probe.get(), 0) : nullptr);
        if (const double seconds = music ? Mix_MusicDuration(music.get()) : -1.0;
            seconds > ContentLimits::kMaxClipSeconds)
            return fail(TooLong(seconds));
    }
    SdlPtr<SDL_RWops> stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    std::unique_ptr<Mix_Chunk, FreeChunk> chunk(stream ? Mix_LoadWAV_RW(stream.get(), 0) : nullptr);
    if (!chunk) return fail(Mix_GetError());
    int frequency = 0;
    Uint16 format = 0;
    int mixerChannels = 0;
    Mix_QuerySpec(&frequency, &format, &mixerChannels);
    // The mixer gives its own output format; one opened by someone else may differ from ours.
    if (auto converted =
            ToClipFormat(format, mixerChannels, frequency, chunk->abuf, chunk->alen, samples, channels);
        !converted)
        return fail(converted.error());
    return AudioClip(std::move(name), std::move(samples), kFrequency, channels);
#endif
}

} // namespace engine

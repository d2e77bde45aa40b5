#include "engine/audio/AudioClip.h"

#include "engine/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstring>

namespace engine {

namespace {

// What EnsureMixerOpen opened, so that ReleaseDecoder closes only that.
bool s_openedMixer = false;
bool s_openedAudio = false;
bool s_choseDriver = false;
bool s_failed = false;

// Opens the mixer for decoding when no device has. Without a sound card only SDL's "dummy" audio
// driver opens reliably, so that driver is used when the usual choice fails or none is set up.
bool EnsureMixerOpen() {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) return true;

    if (s_failed) return false;

    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // Decoding must not depend on a sound card: pick the dummy driver unless one was chosen.
        const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        if (chosen == nullptr || *chosen == '\0') {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            s_choseDriver = true;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Error("Audio decoder: cannot start SDL audio: {0}", std::string(SDL_GetError()));
            s_failed = true;
            return false;
        }
        s_openedAudio = true;
    }
    Mix_Init(MIX_INIT_OGG);
    // No format changes allowed: SDL converts for the device, and every clip gets the same PCM.
    if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_F32SYS, AudioClip::kChannels, 1024, nullptr, 0) !=
        0) {
        Log::Error("Audio decoder: cannot open the mixer: {0}", std::string(Mix_GetError()));
        s_failed = true;
        return false;
    }
    s_openedMixer = true;
    return true;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int frequency, int channels)
    : m_name(std::move(name)), m_samples(std::move(samples)), m_frequency(frequency), m_channels(channels) {}

void AudioClip::ReleaseDecoder() {
    if (s_openedMixer) Mix_CloseAudio();
    if (s_openedAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (s_choseDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    s_openedMixer = s_openedAudio = s_choseDriver = s_failed = false;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        Log::Error("Audio clip \"{0}\" could not be decoded: no data", name);
        return nullptr;
    }
    if (!EnsureMixerOpen()) {
        Log::Error("Audio clip \"{0}\" could not be decoded: no audio decoder", name);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        Log::Error("Audio clip \"{0}\" could not be decoded: {1}", name, std::string(SDL_GetError()));
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr) {
        Log::Error("Audio clip \"{0}\" could not be decoded: {1}", name, std::string(Mix_GetError()));
        return nullptr;
    }

    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    std::vector<float> samples;
    if (format == AUDIO_F32SYS) {
        samples.resize(chunk->alen / sizeof(float));
        std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(float));
    } else if (format == AUDIO_S16SYS) {
        // A device opened by someone else with 16-bit samples.
        samples.resize(chunk->alen / sizeof(Sint16));
        const auto* pcm = reinterpret_cast<const Sint16*>(chunk->abuf);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    } else {
        Mix_FreeChunk(chunk);
        Log::Error("Audio clip \"{0}\" could not be decoded: unsupported mixer format", name);
        return nullptr;
    }
    Mix_FreeChunk(chunk);
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), frequency, channels);
}

} // namespace engine

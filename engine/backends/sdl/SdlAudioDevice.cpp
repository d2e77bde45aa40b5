#include "engine/backends/sdl/SdlAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

#include <SDL.h>

namespace engine {

namespace {

// Enough queued sound to ride over an uneven frame, little enough that a tap is heard at once.
constexpr double kMaxQueuedSeconds = 0.12;

} // namespace

SdlAudioDevice::SdlAudioDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("No sound: the audio system cannot start ({0})", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 512;
    SDL_AudioSpec have{};
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        Log::Warning("No sound: the audio device cannot be opened ({0})", SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (m_device != 0) SDL_CloseAudioDevice(m_device);
}

void SdlAudioDevice::Output(std::span<const float> mix) {
    const double bytesPerSecond = AudioClip::kFrequency * AudioClip::kChannels * sizeof(float);
    // A stall (a page being built, the window dragged) must not pile up late sound.
    if (SDL_GetQueuedAudioSize(m_device) / bytesPerSecond > kMaxQueuedSeconds) SDL_ClearQueuedAudio(m_device);
    SDL_QueueAudio(m_device, mix.data(), static_cast<Uint32>(mix.size_bytes()));
}

} // namespace engine

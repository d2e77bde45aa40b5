#include "engine/backends/sdl/SdlAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

#include <SDL.h>
#include <algorithm>
#include <string>

#ifdef PICTUREBOOK_ALSA
#include <cstdarg>
#include <cstdio>
// ALSA 1.2.8 declares snd_lib_error_set_local after its header's extern "C" block has closed.
extern "C" {
#include <alsa/error.h>
}
#endif

namespace engine {

namespace {

// Enough queued sound to ride over an uneven frame, little enough that a tap is heard at once.
[[maybe_unused]] constexpr double kMaxQueuedSeconds = 0.12;
// A browser that says its sound is heard later than this is not believed beyond it.
[[maybe_unused]] constexpr double kMaxHeardAfter = 0.2;

#ifndef __EMSCRIPTEN__

void SdlMessage(void*, int, SDL_LogPriority, const char* message) {
    Log::Debug("SDL: {0}", message);
}

#ifdef PICTUREBOOK_ALSA
// ALSA's own lines ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'"), which it would
// print to standard error, as it prints them. Where ALSA hushes its messages for a while (a
// thread-local handler, while it probes devices), they stay hushed, as with its own handler.
__attribute__((format(printf, 5, 6))) void AlsaMessage(const char* file, int line, const char* function,
                                                       int error, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    if (const snd_local_error_handler_t local = snd_lib_error_set_local(nullptr)) {
        snd_lib_error_set_local(local);
        local(file, line, function, error, format, arguments);
        va_end(arguments);
        return;
    }
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::string message =
        std::string("ALSA lib ") + file + ":" + std::to_string(line) + ":(" + function + ") " + text;
    if (error != 0) message += std::string(": ") + snd_strerror(error);
    Log::Debug("{0}", message);
}
#endif

// A machine without a sound card is ordinary (a server, a test run): what the sound libraries say
// about it on their own goes to the log at debug level, and the one warning below is ours.
void SendSoundLibraryMessagesToLog() {
    static const bool once = [] {
        SDL_LogSetOutputFunction(&SdlMessage, nullptr);
#ifdef PICTUREBOOK_ALSA
        snd_lib_error_set_handler(&AlsaMessage);
#endif
        return true;
    }();
    (void)once;
}

#endif

} // namespace

#ifdef __EMSCRIPTEN__

// The page's sound output (web/library.js).
extern "C" int picturebook_audio_open(int frequency, int channels);
extern "C" void picturebook_audio_write(const float* samples, int frames);
extern "C" double picturebook_audio_delay();

SdlAudioDevice::SdlAudioDevice() {
    if (picturebook_audio_open(AudioClip::kFrequency, AudioClip::kChannels) == 0) {
        Log::Warning("No sound: this browser has no Web Audio");
        return;
    }
    m_device = 1;
}

SdlAudioDevice::~SdlAudioDevice() = default;

void SdlAudioDevice::Update(float deltaTime) {
    if (m_device != 0 && playingCount() == 0)
        m_heardAfter = std::clamp(picturebook_audio_delay(), 0.0, kMaxHeardAfter);
    HeadlessAudioDevice::Update(deltaTime);
}

void SdlAudioDevice::Output(std::span<const float> mix) {
    // Silence is not handed over: with nothing to play the page's sound rests.
    if (playingCount() == 0) return;
    picturebook_audio_write(mix.data(), static_cast<int>(mix.size() / AudioClip::kChannels));
}

#else

SdlAudioDevice::SdlAudioDevice() {
    SendSoundLibraryMessagesToLog();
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

void SdlAudioDevice::Update(float deltaTime) {
    HeadlessAudioDevice::Update(deltaTime);
}

#endif

} // namespace engine

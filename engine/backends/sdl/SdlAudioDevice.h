#pragma once

#include "engine/audio/HeadlessAudioDevice.h"

#include <cstdint>

namespace engine {

// Sounds every playing audio player on the sound card. Each frame the players' next stretch of
// samples, as long as the frame's game time, is mixed on the main thread and queued to the
// device; then their positions move on exactly as on the headless device, so what is heard and
// what the program reports as the play position stay together. No thread touches the players.
class SdlAudioDevice final : public HeadlessAudioDevice {
public:
    // Opens the default output; when none can be opened the device stays silent (one warning).
    // From then on SDL's and ALSA's own messages go to the log at debug level.
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    bool opened() const { return m_device != 0; }

private:
    bool soundsMix() const override { return m_device != 0; }
    void Output(std::span<const float> mix) override;

    std::uint32_t m_device = 0;
};

} // namespace engine

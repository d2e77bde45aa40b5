#pragma once

#include "engine/audio/HeadlessAudioDevice.h"

#include <cstdint>

namespace engine {

// Sounds every playing audio player on the sound card. Each frame the players' next stretch of
// samples, as long as the frame's game time, is mixed on the main thread and queued to the
// device; then their positions move on exactly as on the headless device, so what is heard and
// what the program reports as the play position stay together. No thread touches the players.
// In a browser the stretches go to the page's Web Audio output instead (web/library.js: an
// AudioWorklet, or a ScriptProcessorNode where there is none), which says how long after its frame
// a stretch is heard (heardAfter), so that a word lit as it is read can wait for its voice.
class SdlAudioDevice final : public HeadlessAudioDevice {
public:
    // Opens the default output; when none can be opened the device stays silent (one warning).
    // From then on SDL's and ALSA's own messages go to the log at debug level.
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    bool opened() const { return m_device != 0; }

    void Update(float deltaTime) override;
    double heardAfter() const override { return m_heardAfter; }

private:
    bool soundsMix() const override { return m_device != 0; }
    void Output(std::span<const float> mix) override;

    std::uint32_t m_device = 0;
    // Taken while nothing plays, so that it holds for a whole narration.
    double m_heardAfter = 0;
};

} // namespace engine

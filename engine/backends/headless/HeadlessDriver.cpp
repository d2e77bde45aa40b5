/*
 * Steps the engine frame by frame, with input queued on the backend between steps.
 */
#include "engine/backends/headless/HeadlessDriver.h"

#include "engine/audio/HeadlessAudioDevice.h"

#include <cmath>
#include <span>

namespace engine {

void HeadlessDriver::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        engine.Step();
}

void HeadlessDriver::RunFor(float seconds) {
    // Summed steps can land a hair short of the target; the epsilon keeps that from costing an
    // extra frame.
    double until = engine.time().time + seconds - kTimeEpsilon;
    while (engine.time().time < until)
        engine.Step();
}

void HeadlessDriver::Tap(glm::vec2 screenPosition) {
    Press(screenPosition);
    RunFrames(1);
    Release();
    RunFrames(1);
}

std::vector<float>& HeadlessDriver::RecordSound() {
    // A second listener would store each stretch twice. The cast throws std::bad_cast for another
    // kind of device.
    if (!m_recording) {
        dynamic_cast<HeadlessAudioDevice&>(engine.audio()).AddMixListener([this](std::span<const float> mix) {
            m_sound.insert(m_sound.end(), mix.begin(), mix.end());
        });
        m_recording = true;
    }
    return m_sound;
}

} // namespace engine

#pragma once

#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace engine {

// Runs an engine on the headless backend: frames with a fixed time step and scripted input.
//     HeadlessDriver driver;
//     driver.engine.RegisterScene("page", build);
//     driver.engine.LoadSceneNow("page");
//     driver.Press({640, 400}); driver.RunFrames(1); driver.Release(); driver.RunFrames(1);
class HeadlessDriver {
public:
    explicit HeadlessDriver(Paths paths = {}, glm::ivec2 screenSize = {1280, 800},
                            float fixedDeltaTime = 1.0f / 60.0f)
        : backend(screenSize, fixedDeltaTime), engine(backend, std::move(paths)) {}

    void RunFrames(int count);
    // Runs whole frames until at least `seconds` of game time have passed.
    void RunFor(float seconds);
    // Input for the next frame.
    void Press(glm::vec2 screenPosition) { backend.QueuePress(screenPosition); }
    void Move(glm::vec2 screenPosition) { backend.QueueMove(screenPosition); }
    void Release() { backend.QueueRelease(); }
    void PressBack() { backend.QueueBackKey(); }
    // Press in one frame, release in the next.
    void Tap(glm::vec2 screenPosition);
    // From the next frame on, keeps what the speaker plays: one frame's stretch of the mix after
    // another, interleaved in the clip format. Needs the engine's own headless audio device.
    std::vector<float>& RecordSound();

    HeadlessBackend backend;
    Engine engine;

private:
    std::vector<float> m_sound;
    bool m_recording = false;
};

} // namespace engine

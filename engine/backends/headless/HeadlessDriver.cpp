#include "engine/backends/headless/HeadlessDriver.h"

#include <cmath>

namespace engine {

void HeadlessDriver::RunFrames(int count) {
    for (int i = 0; i < count; ++i) engine.Step();
}

void HeadlessDriver::RunFor(float seconds) {
    double until = engine.time().time + seconds - kTimeEpsilon;
    while (engine.time().time < until) engine.Step();
}

void HeadlessDriver::Tap(glm::vec2 screenPosition) {
    Press(screenPosition);
    RunFrames(1);
    Release();
    RunFrames(1);
}

} // namespace engine

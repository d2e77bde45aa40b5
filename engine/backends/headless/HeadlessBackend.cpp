/*
 * Collects scripted input in one queue and plays it into Input when the next frame begins.
 * Positions are passed on unchanged, and the frame's length is the set step, not measured time, so
 * a run does not depend on the machine's speed.
 */
#include "engine/backends/headless/HeadlessBackend.h"

#include "engine/input/Input.h"

namespace engine {

void HeadlessBackend::QueuePress(glm::vec2 screenPosition) {
    m_queued.push_back({Event::Kind::Press, screenPosition});
}

void HeadlessBackend::QueueMove(glm::vec2 screenPosition) {
    m_queued.push_back({Event::Kind::Move, screenPosition});
}

void HeadlessBackend::QueueRelease() {
    m_queued.push_back({Event::Kind::Release, {}});
}

void HeadlessBackend::QueueBackKey() {
    m_queued.push_back({Event::Kind::Back, {}});
}

float HeadlessBackend::BeginFrame(Input& input) {
    for (const auto& e : m_queued) {
        switch (e.kind) {
        case Event::Kind::Press:
            input.PointerPressed(e.position);
            break;
        case Event::Kind::Move:
            input.PointerMoved(e.position);
            break;
        case Event::Kind::Release:
            input.PointerReleased();
            break;
        case Event::Kind::Back:
            input.BackKeyPressed();
            break;
        }
    }
    // Without this, the next frame would deliver the same input again.
    m_queued.clear();
    return m_fixedDeltaTime;
}

} // namespace engine

#pragma once

#include "engine/backends/Backend.h"
#include "engine/backends/Letterbox.h"

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace engine {

// A backend without a display: a fixed time step, a screen of a set size and input that is
// queued in advance and delivered at the start of the next frame.
//
// Without a page size the engine has the whole screen. With one, the page keeps its proportions
// and is letterboxed in the screen exactly as a window does it (Letterbox): the engine's screen,
// and so its pointer positions and its pictures, are that page, as in a window of the same size.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(glm::ivec2 screenSize = {1280, 800}, float fixedDeltaTime = 1.0f / 60.0f,
                             std::optional<glm::ivec2> pageSize = std::nullopt)
        : m_screenSize(screenSize), m_pageSize(pageSize), m_fixedDeltaTime(fixedDeltaTime) {}

    glm::ivec2 screenSize() const override {
        return m_pageSize ? Letterbox::Fit(*m_pageSize, m_screenSize).size : m_screenSize;
    }
    void SetScreenSize(glm::ivec2 size) { m_screenSize = size; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void SetFixedDeltaTime(float seconds) { m_fixedDeltaTime = seconds; }

    // Queued input, delivered together at the start of the next frame, in queue order.
    void QueuePress(glm::vec2 screenPosition);
    void QueueMove(glm::vec2 screenPosition);
    void QueueRelease();
    void QueueBackKey();

    float BeginFrame(Input& input) override;

    // Called after each frame is finished, for a renderer or a recorder.
    std::function<void(Engine&)> onPresent;
    void Present(Engine& engine) override {
        if (onPresent) onPresent(engine);
    }

private:
    struct Event {
        enum class Kind { Press, Move, Release, Back } kind;
        glm::vec2 position{0, 0};
    };
    glm::ivec2 m_screenSize;
    std::optional<glm::ivec2> m_pageSize;
    float m_fixedDeltaTime;
    std::vector<Event> m_queued;
};

} // namespace engine

#pragma once

#include "app/InputScript.h"
#include "engine/backends/Backend.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

// Plays an input script into the frame loop. It sits between the engine and the real backend
// (window or headless), so that a script drives both the same way: the real backend's own input
// comes first, then the script's for that frame.
class ScriptPlayer final : public engine::Backend {
public:
    ScriptPlayer(engine::Backend& inner, std::optional<InputScript> script,
                 std::filesystem::path screenshotDir);

    void Attach(engine::Engine& engine) { m_engine = &engine; }

    glm::ivec2 screenSize() const override { return m_inner.screenSize(); }
    bool WaitForNextFrame(std::optional<double> dueIn) override { return m_inner.WaitForNextFrame(dueIn); }
    float BeginFrame(engine::Input& input) override;
    void Present(engine::Engine& engine) override;
    bool quitRequested() const override { return m_quit || m_inner.quitRequested(); }

    bool finished() const;
    // Set when a command could not be carried out ("line N: ..."); the run then ends.
    const std::optional<std::string>& failure() const { return m_failure; }

private:
    // Runs commands until one takes this frame (ending at game time `frameEnd`); returns the
    // input it queues.
    void Advance(engine::Input& input, double frameEnd);
    std::optional<glm::vec2> Resolve(const ScriptCommand& command);
    void Fail(const ScriptCommand& command, const std::string& reason);

    engine::Backend& m_inner;
    engine::Engine* m_engine = nullptr;
    std::vector<ScriptCommand> m_commands;
    std::size_t m_next = 0;
    std::filesystem::path m_screenshotDir;
    double m_waitUntil = -1;
    int m_framesLeft = 0;
    bool m_releasePending = false;
    bool m_quit = false;
    std::optional<std::string> m_failure;
};

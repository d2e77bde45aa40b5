#pragma once

namespace engine {
class Engine;
}

namespace Vellora::Performance {

// The scene name of the performance bench.
inline constexpr const char* kBenchSceneName = "bench";

// Registers the bench scene: one actor the TestManager works on, and buttons for Undo, Redo
// and Reset (one level each).
void RegisterBenchScene(engine::Engine& engine);

} // namespace Vellora::Performance

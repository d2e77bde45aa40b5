#pragma once

namespace engine {
class Engine;
class Scene;
} // namespace engine

// The book scene, registered under "Books/Decodable/Global/BasicScene": the main camera, an event
// system for the controls, the "Canvas" object (UI canvas, page loader, stanza manager, narration
// audio player) with the page arrows and the home and narrate controls, the "GameManager" input
// dispatcher and the usage log. The page loader opens the shelf's chosen book as the scene starts.
void RegisterBookScene(engine::Engine& engine);
void BuildBookScene(engine::Scene& scene);

#pragma once

namespace engine {
class Engine;
class Scene;
} // namespace engine

// The bookshelf, the home screen: registered under "shelf" and built from the built-in resource
// "text/shelf.json" (levels in order with their colours and books per language, the pictures, the
// sounds, the layout). A book bundle may carry a shelf list of its own, "text/shelf.json" in the
// same format: each top-level part it gives replaces the built-in one. Without the built-in data
// the scene holds only an inert controller, and the line says what is missing.
void RegisterShelfScene(engine::Engine& engine);
void BuildShelfScene(engine::Scene& scene);

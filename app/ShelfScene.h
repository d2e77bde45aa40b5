#pragma once

namespace engine {
class Engine;
class Scene;
} // namespace engine

// The bookshelf, the home screen: registered under "shelf" and built from the built-in resource
// "text/shelf.json" (levels in order with their colours and books per language, the pictures, the
// sounds, the layout). Without that data the scene holds only an inert controller, which logs why.
void RegisterShelfScene(engine::Engine& engine);
void BuildShelfScene(engine::Scene& scene);

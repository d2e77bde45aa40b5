#pragma once

namespace engine {
class Engine;
}

// Every scene the program knows, by name or path, and the component types its pages name.
void RegisterReaderScenes(engine::Engine& engine);

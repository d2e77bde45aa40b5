#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {

class Camera;
class Engine;
class Scene;

// Turns a scene into a draw list as a camera sees it: world sprite renderers by sorting order,
// then from far to near (larger z first), then in hierarchy order; the canvases on top, by
// their sorting order, each in hierarchy order (parents under children), its graphics that are
// drawn on top after the rest.
class Renderer {
public:
    glm::vec4 clearColor{0, 0, 0, 1};

    DrawList Collect(const Scene& scene, const Camera& camera, glm::ivec2 outputSize) const;
    // The engine's active scene through its main camera at the screen's size; only the clear
    // colour without a scene or camera.
    DrawList Collect(const Engine& engine) const;
};

// Draws the engine's current frame into an image without a display.
Texture RenderToImage(const Engine& engine, const Renderer& renderer = {});

} // namespace engine

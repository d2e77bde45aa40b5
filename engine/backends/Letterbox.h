#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where a page of fixed proportions sits on a screen of another shape: the largest area of the
// page's proportions that fits, centred, with bands on the two other sides. A window, the browser's
// canvas and a headless screen all place the page so; the engine's screen is that area.
struct Letterbox {
    glm::ivec2 offset{0, 0}; // from the screen's top left
    glm::ivec2 size{1, 1};

    static Letterbox Fit(glm::ivec2 pageSize, glm::ivec2 screenSize);
};

} // namespace engine

#pragma once

#include "engine/render/DrawList.h"

namespace engine {

// Where a draw list ends up: an image in memory or a window. Commands come back to front.
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual void Begin(glm::ivec2 size, glm::vec4 clearColor) = 0;
    virtual void Draw(const DrawQuad& quad) = 0;
    virtual void Draw(const DrawText& text) = 0;
    virtual void End() {}

    // Draws a whole list.
    void Submit(const DrawList& list) {
        Begin(list.size, list.clearColor);
        for (const DrawCommand& command : list.commands)
            std::visit([this](const auto& c) { Draw(c); }, command);
        End();
    }
};

} // namespace engine
